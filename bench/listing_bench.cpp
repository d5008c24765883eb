// The listing path on a `list` reply just under the frame limit: the reply
// text read as a typed reply, the `list` kind taken and the secrets written
// as the page's result (as the `list_secrets` command does), against parsing
// the same text with the JSON reader and writing it straight back untyped.
// Prints both times and the ratio.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/command.hpp"
#include "secrets/listing.hpp"
#include "tovrik_ipc/frame.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/ipc/response.hpp"
#include "tovrik_proto/json/reader.hpp"
#include "tovrik_proto/json/writer.hpp"
#include "tovrik_proto/secret_meta.hpp"

namespace {

using namespace tovrik_proto;

// Builds one synthetic `list` reply and times two ways of handling its text. reply_doc joins a
// hand-written envelope to secrets from make_secret on its first call, and main makes that call
// before the runs, so both benchmarks read the same finished string. RatioReporter stores their
// CPU times by benchmark name and main looks them up under the same names for the ratio. The id
// below goes into the envelope and is compared again after decoding.
constexpr std::string_view reply_id = "6f1c2a4e-8b1d-4c3e-9f20-0a1b2c3d4e5f";

// Deterministic: the same document on every run.
class Gen {
 public:
  // The remainder lies in 0 to n - 1, so n must not be zero. Each call advances the shared
  // generator: a draw added or removed anywhere changes the secrets that follow.
  std::uint32_t next(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
  // next(100) gives 0 to 99, so 80 is true for 80 of the 100 values, 0 for none and 100 for all of
  // them.
  bool chance(std::uint32_t percent) { return next(100) < percent; }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[next(N)];
  }
  // Days stop at 28, so the date exists in any month. The text takes 27 characters and its
  // terminator, which fits the buffer.
  std::string stamp() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "2026-%02u-%02uT%02u:%02u:%02u.%06uZ", 1 + next(12),
                  1 + next(28), next(24), next(60), next(60), next(1'000'000));
    return buf;
  }
  std::string hex(std::size_t n) {
    // The array also holds the terminating zero, so the index is drawn with next(16); pick would
    // count 17 entries and could return the terminator.
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
      s += digits[next(16)];
    return s;
  }

 private:
  // The fixed seed decides the whole document. Another seed gives other secrets, and timings taken
  // with it are not comparable.
  std::mt19937 rng_{20260314};
};

constexpr const char* providers[] = {"aws",    "gcp",    "azure",  "stripe",   "github",
                                     "twilio", "vercel", "sentry", "postgres", "cloudflare"};
constexpr const char* services[] = {"billing", "auth",     "search", "ingest",   "mailer",
                                    "reports", "webhooks", "cdn",    "payments", "analytics"};
constexpr const char* tag_words[] = {"ci",        "prod",           "shared",    "legacy",
                                     "rotate-me", "oncall",         "team-core", "team-web",
                                     "pci",       "customer-facing"};
// The quotes, the dash and the accented letter put JSON escapes and multi-byte UTF-8 into the
// measured text.
constexpr const char* purposes[] = {
    "Deploys the billing worker to the \"eu\" cluster",
    "Read-only access for the nightly export job",
    "Webhook signing key — verify before accepting events",
    "Service account used by the staging smoke tests",
    "Café de Flore Wi-Fi for the Paris offsite",
};
constexpr const char* clients[] = {"Acme Ltd", "Northwind", "Globex", "Initech", "Umbrella"};
constexpr const char* field_names[] = {"username", "password", "host",  "port",
                                       "database", "otp",      "email", "recovery_codes"};

// The index i makes each name unique however the words fall: 7 with "billing" and "aws" gives
// "billing-7/aws/api-credentials". Optional members keep their defaults when their chance fails,
// so the secrets differ in shape and size.
SecretMeta make_secret(Gen& g, int i) {
  SecretMeta s;
  const std::string provider = g.pick(providers);
  const std::string service = g.pick(services);
  s.name = service + "-" + std::to_string(i) + "/" + provider + "/api-credentials";
  // The cast is not checked against the enum, so this bound and those of the casts below must
  // change with the enumerators.
  s.kind = static_cast<SecretKind>(g.next(14));
  if (g.chance(80)) s.scope = "project:" + service + "-" + std::to_string(g.next(40));
  s.created_at = g.stamp();
  if (g.chance(75)) s.last_used_at = g.stamp();
  if (g.chance(60)) s.purpose = g.pick(purposes);
  // n is drawn once, before the loop, giving 0 to 4 tags. They are picked independently, so one
  // may repeat.
  for (std::uint32_t t = 0, n = g.next(5); t < n; ++t)
    s.tags.emplace_back(g.pick(tag_words));
  if (g.chance(20)) s.notes = "Rotated after the incident of week 14.\nOwner: platform team.";
  if (g.chance(70)) s.env = static_cast<SecretEnv>(g.next(3));
  if (g.chance(40)) s.tier = static_cast<SecretTier>(g.next(3));
  if (g.chance(30)) {
    RotationSchedule r;
    r.interval_days = 30 * (1 + g.next(6));
    r.last_rotated_at = g.stamp();
    r.next_due_at = g.stamp();
    // The cast comes before the subtraction so that overdue schedules come out negative: a draw of
    // 5 gives -15, where unsigned arithmetic would wrap to a huge number.
    r.days_remaining = static_cast<std::int64_t>(g.next(200)) - 20;
    s.rotation = std::move(r);
  }
  s.never_reveal = g.chance(5);
  s.approval = static_cast<ApprovalMode>(g.next(3));
  if (g.chance(25)) s.allowed_paths = {"/srv/" + service, "/home/deploy/" + service + "/.env"};

  SecretInventory& inv = s.inventory;
  if (g.chance(85)) inv.provider = provider;
  if (g.chance(50)) inv.provider_account = "acct-" + g.hex(12);
  if (g.chance(40)) inv.client = g.pick(clients);
  if (g.chance(50)) inv.project = service;
  if (g.chance(40)) inv.dashboard_url = "https://console." + provider + ".example.com/" + g.hex(8);
  if (g.chance(20)) inv.runbook_url = "https://wiki.example.com/runbooks/" + service;
  if (g.chance(40)) inv.owner = "ops@example.com";
  for (std::uint32_t u = 0, n = g.next(3); u < n; ++u) {
    UsageRef ref;
    ref.platform = g.chance(50) ? "vercel" : "github-actions";
    ref.project_name = service + "-web";
    if (g.chance(50)) ref.project_id = "prj_" + g.hex(16);
    if (g.chance(50)) ref.url = "https://github.com/example/" + service;
    ref.env = g.chance(50) ? "production" : "preview";
    ref.first_seen = g.stamp();
    ref.last_seen = g.stamp();
    inv.usages.push_back(std::move(ref));
  }
  if (g.chance(30))
    inv.links.push_back({"Status page", "https://status." + provider + ".example.com"});
  if (g.chance(30)) {
    inv.party_links.push_back(
        {"party-" + g.hex(8), static_cast<SecretPartyRole>(g.next(6)), g.chance(50), g.stamp()});
  }
  if (g.chance(25)) inv.project_ids = {"proj-" + g.hex(6)};

  for (std::uint32_t f = 0, n = g.next(4); f < n; ++f) {
    SecretFieldMeta field{g.pick(field_names), static_cast<FieldKind>(g.next(9)), std::nullopt, f};
    if (g.chance(40)) field.label = "Label for " + field.name;
    s.fields.push_back(std::move(field));
  }
  // The draw gives 1 to 9, a single digit, so the written zero completes a two-digit month.
  if (g.chance(15)) s.expires_at = "2027-0" + std::to_string(1 + g.next(9)) + "-01";
  s.pinned = g.chance(10);
  return s;
}

struct Doc {
  std::string text;
  std::size_t count = 0;
};

// Secrets are added while the reply body still fits in one frame.
const Doc& reply_doc() {
  // Built once, on the first call, and kept until the program ends, so references to its text stay
  // valid in both benchmarks.
  static const Doc doc = [] {
    const std::string head = std::string(R"({"id":")") + std::string(reply_id) +
                             R"(","status":"ok","result":{"kind":"list","secrets":)";
    // Closes the result and then the reply; the array brings its own brackets.
    const std::string tail = "}}";
    Gen g;
    std::vector<SecretMeta> secrets;
    std::size_t size = head.size() + tail.size() + 2;  // the array's brackets
    for (int i = 0;; ++i) {
      SecretMeta s = make_secret(g, i);
      // Each secret is serialized alone to learn its length, plus one byte for the comma before
      // all but the first.
      const std::size_t add = codec::to_json(s).size() + (secrets.empty() ? 0 : 1);
      // The only way out of the loop. Reaching the limit exactly still fits: with a limit of 1000
      // and 980 used, 19 bytes and a comma are accepted, one byte more ends the list and that
      // secret is dropped.
      if (size + add > tovrik_ipc::max_frame_len) break;
      size += add;
      secrets.push_back(std::move(s));
    }
    Doc d{head + codec::to_json(secrets) + tail, secrets.size()};
    return d;
  }();
  return doc;
}

// Reply text to the page's result: what the daemon call and the
// `list_secrets` command do with one `list` reply.
void BM_ListingPath(benchmark::State& state) {
  const std::string& text = reply_doc().text;
  std::size_t out = 0;
  for (auto _ : state) {
    auto response = ipc::read_reply(text);
    if (!response || response->id != reply_id) {
      // SkipWithError only marks the run as failed; the break is what leaves the loop.
      state.SkipWithError("read failed");
      break;
    }
    auto* ok = std::get_if<ipc::OutcomeOk>(&response->outcome);
    // get_if gives null for another alternative, so an error outcome and a different reply kind
    // both end in the check below.
    auto* list = ok ? std::get_if<ipc::reply::List>(&ok->result) : nullptr;
    if (list == nullptr) {
      state.SkipWithError("not a list reply");
      break;
    }
    // Moved, not copied: the response belongs to this iteration and its list is not read again.
    // Destroying these locals falls inside the timed loop too.
    wenvara_ui_lib::secrets::SecretList secrets = std::move(list->secrets);
    wenvara_ui_lib::core::Reply page = wenvara_ui_lib::core::encode_result(secrets);
    out = page.json.size();
    benchmark::DoNotOptimize(page);
  }
  state.counters["out_bytes"] = static_cast<double>(out);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
// main prints the stored times as milliseconds, so this unit and the other benchmark's must stay
// in step with its text.
BENCHMARK(BM_ListingPath)->Unit(benchmark::kMillisecond);

// The same text parsed with the JSON reader and written back as it stands.
void BM_ParseWriteUntyped(benchmark::State& state) {
  const std::string& text = reply_doc().text;
  std::size_t out = 0;
  for (auto _ : state) {
    auto doc = json::parse(text);
    if (!doc) {
      state.SkipWithError("parse failed");
      break;
    }
    // A new buffer for each iteration, so its size is that of one document and its growth is part
    // of the measured time.
    SecretString written;
    json::Writer writer(written);
    writer.value(doc->root());
    out = written.size();
    benchmark::DoNotOptimize(written);
  }
  state.counters["out_bytes"] = static_cast<double>(out);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseWriteUntyped)->Unit(benchmark::kMillisecond);

// Keeps each run's CPU time per iteration so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Aggregates such as means and failed runs are left out, so a failed benchmark leaves no
      // entry. A later run of the same name replaces the earlier one.
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        ms[r.benchmark_name()] = r.GetAdjustedCPUTime();  // in the benchmark's unit (ms)
      }
    }
  }
  std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const Doc& doc = reply_doc();
  std::printf("reply: %zu bytes (frame limit %zu), %zu secrets\n", doc.text.size(),
              tovrik_ipc::max_frame_len, doc.count);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Indexing the map yields 0 for a name with no entry, as when a filter leaves a benchmark out;
  // the check below then skips the ratio and avoids dividing by zero.
  const double typed = reporter.ms["BM_ListingPath"];
  const double untyped = reporter.ms["BM_ParseWriteUntyped"];
  if (typed > 0 && untyped > 0) {
    std::printf(
        "listing path (read reply, take list, write page result): %.3f ms CPU\n"
        "untyped (JSON reader parse, write back): %.3f ms CPU\n"
        "ratio: %.2fx (target <= 2x)\n",
        typed, untyped, typed / untyped);
  }
  benchmark::Shutdown();
  return 0;
}
