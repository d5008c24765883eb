// The project's reader beside well-known JSON parsers on the same bytes:
// a `list` reply of about 1 MiB, a 10 KB reply and a 12 MB generic document.
// Candidates run interleaved, round by round, so a busy machine slows all of
// them alike; the figures are medians over the rounds, and each ratio is the
// median of the per-round ratios.
//
//   json_bench            the whole comparison, the cold figure and allocations
//   json_bench --rounds N  more or fewer rounds (default 15)
//   json_bench --one-decode  (internal) one decode in a fresh process

#include <rapidjson/document.h>
#include <simdjson.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/ipc/response.hpp"
#include "tovrik_proto/json/reader.hpp"
#include "tovrik_proto/secret_meta.hpp"

// Every allocation of the process is counted, so a decode's bytes and calls
// can be read off around it.
namespace {
std::atomic<std::size_t> g_alloc_bytes{0};
std::atomic<std::size_t> g_alloc_calls{0};
}  // namespace

void* operator new(std::size_t n) {
  g_alloc_bytes.fetch_add(n, std::memory_order_relaxed);
  g_alloc_calls.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return ::operator new(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace tovrik_proto;
using Clock = std::chrono::steady_clock;

std::string list_reply(int records) {
  std::vector<SecretMeta> secrets;
  for (int i = 0; i < records; ++i) {
    SecretMeta s;
    s.name = "service-" + std::to_string(i) + "/production/api-credentials";
    s.kind = static_cast<SecretKind>(i % 14);
    s.scope = "project:" + std::to_string(i % 37);
    s.created_at = "2026-03-14T09:26:53.589793Z";
    if (i % 4) s.last_used_at = "2026-11-02T17:45:00Z";
    if (i % 3) s.purpose = "Deploys the billing worker to the \"eu\" cluster";
    s.tags = {"ci", "team-" + std::to_string(i % 5)};
    if (i % 2) s.env = SecretEnv::Prod;
    s.approval = static_cast<ApprovalMode>(i % 3);
    s.inventory.provider = "aws";
    s.fields = {{"username", FieldKind::Text, "User name", 0},
                {"password", FieldKind::Password, std::nullopt, 1}};
    s.pinned = i % 10 == 0;
    secrets.push_back(std::move(s));
  }
  return R"({"id":"6f1c2a4e-8b1d-4c3e-9f20-0a1b2c3d4e5f","status":"ok","result":{"kind":"list","secrets":)" +
         codec::to_json(secrets) + "}}";
}

// The smallest `list` reply of at least `bytes`.
std::string list_reply_of(std::size_t bytes) {
  const std::size_t per_record = list_reply(100).size() / 100;
  int records = static_cast<int>(bytes / per_record);
  std::string text = list_reply(records);
  while (text.size() < bytes)
    text = list_reply(++records);
  return text;
}

// Not a reply: nested objects and arrays, numbers of every form, escapes and
// non-ASCII text, about `bytes` long.
std::string generic_document(std::size_t bytes) {
  std::string out = "[";
  for (int i = 0; out.size() < bytes; ++i) {
    if (i > 0) out += ',';
    out += R"({"id":)" + std::to_string(i) + R"(,"score":)" + std::to_string(i * 0.37) +
           R"(,"delta":-)" + std::to_string(i % 977) + R"(e-3,"ok":)" + (i % 2 ? "true" : "false") +
           R"(,"label":"entry \")" + std::to_string(i) +
           R"(\" \u00e9t\u00e9 – naïve","tags":["a","b",)" + std::to_string(i % 13) +
           R"(,null],"nested":{"x":[1,2,[3,4,{"y":"z"}]],"w":""}})";
  }
  out += "]";
  return out;
}

struct Candidate {
  const char* name;
  std::function<bool(const std::string&)> run;
};

bool ours_parse(const std::string& text) {
  auto doc = json::parse(text);
  return doc.has_value();
}
bool ours_decode(const std::string& text) {
  auto reply = ipc::read_reply(text);
  return reply.has_value();
}
bool nlohmann_parse(const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  return !j.is_discarded();
}
bool rapidjson_parse(const std::string& text) {
  rapidjson::Document d;
  d.Parse<rapidjson::kParseDefaultFlags>(text.data(), text.size());
  return !d.HasParseError();
}
bool rapidjson_validating(const std::string& text) {
  rapidjson::Document d;
  d.Parse<rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
  return !d.HasParseError();
}
bool simdjson_parse(const std::string& text) {
  // One parser per thread, reused as that library intends.
  thread_local simdjson::dom::parser parser;
  simdjson::dom::element root;
  return parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS;
}

// Seconds per run of `c` on `text`, over enough runs to fill ~40 ms.
double seconds_per_run(const Candidate& c, const std::string& text) {
  int runs = 0;
  const auto start = Clock::now();
  Clock::duration spent{};
  do {
    if (!c.run(text)) {
      std::fprintf(stderr, "%s failed on its input\n", c.name);
      std::exit(1);
    }
    ++runs;
    spent = Clock::now() - start;
  } while (spent < std::chrono::milliseconds(40));
  return std::chrono::duration<double>(spent).count() / runs;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs every candidate once per round; prints MB/s and, for each other
// candidate, the median per-round ratio of `lead`'s speed to theirs.
void compare(const char* title, const std::string& text, const std::vector<Candidate>& candidates,
             std::size_t lead, int rounds) {
  std::printf("\n%s: %zu bytes\n", title, text.size());
  std::vector<std::vector<double>> times(candidates.size());
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      times[i].push_back(seconds_per_run(candidates[i], text));
    }
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    std::printf("  %-36s %9.1f MB/s", candidates[i].name, text.size() / median(times[i]) / 1e6);
    if (i != lead) {
      std::vector<double> ratios;
      for (int r = 0; r < rounds; ++r)
        ratios.push_back(times[i][r] / times[lead][r]);
      std::printf("   %s / this: %.2fx", candidates[lead].name, median(ratios));
    }
    std::printf("\n");
  }
}

// Bytes and calls allocated by one decode, after a warm-up decode.
void allocations(const std::string& text) {
  if (!ours_decode(text)) std::exit(1);
  const std::size_t bytes = g_alloc_bytes.load();
  const std::size_t calls = g_alloc_calls.load();
  if (!ours_decode(text)) std::exit(1);
  const std::size_t b = g_alloc_bytes.load() - bytes;
  const std::size_t c = g_alloc_calls.load() - calls;
  std::printf(
      "\nallocated per decode of the list reply: %zu bytes in %zu allocations = %.2fx "
      "the input (target <= 1.5x)\n",
      b, c, static_cast<double>(b) / text.size());
}

// The first decode in a fresh process, in microseconds.
double first_decode_us(const std::string& text) {
  const auto start = Clock::now();
  if (!ours_decode(text)) std::exit(1);
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Spawns this program `n` times in its one-decode mode and reads the times.
std::vector<double> cold_decodes(const char* self, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      execl(self, self, "--one-decode", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[64] = {};
    const ssize_t got = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got > 0) out.push_back(std::strtod(buf, nullptr));
  }
  return out;
}

// Median time of decoding `small` in a tight loop, against decoding it once
// between pieces of other work that take and free memory as the program does
// between two status polls.
void between_calls(const std::string& small, const std::string& large, int rounds) {
  std::vector<double> hot;
  std::vector<double> spaced;
  for (int r = 0; r < rounds * 20; ++r) {
    const auto t0 = Clock::now();
    if (!ours_decode(small)) std::exit(1);
    hot.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  for (int r = 0; r < rounds * 20; ++r) {
    {
      // Other work: a large reply read and dropped, and a scratch buffer.
      if (!ours_decode(large)) std::exit(1);
      std::vector<char> scratch(4 << 20, 'x');
      volatile char sink = scratch[scratch.size() / 2];
      (void)sink;
    }
    const auto t0 = Clock::now();
    if (!ours_decode(small)) std::exit(1);
    spaced.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  const double h = median(hot);
  const double s = median(spaced);
  std::printf(
      "10 KB reply decode: hot loop %.1f us, once between other calls %.1f us = %.2fx "
      "(target <= 2x)\n",
      h, s, s / h);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string list = list_reply_of(std::size_t{1} << 20);
  if (argc > 1 && std::strcmp(argv[1], "--one-decode") == 0) {
    std::printf("%.1f\n", first_decode_us(list));
    return 0;
  }
  int rounds = 15;
  if (argc > 2 && std::strcmp(argv[1], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[2]));

  const std::string small = list_reply_of(10 * 1000);
  const std::string generic = generic_document(12 * 1000 * 1000);

  const std::vector<Candidate> replies = {
      {"tovrik parse+decode", ours_decode},
      {"tovrik parse", ours_parse},
      {"nlohmann parse", nlohmann_parse},
      {"RapidJSON DOM (no UTF-8 validation)", rapidjson_parse},
      {"RapidJSON DOM (UTF-8 validated)", rapidjson_validating},
      {"simdjson DOM", simdjson_parse},
  };
  const std::vector<Candidate> documents(replies.begin() + 1, replies.end());
  std::printf("rounds: %d (medians over rounds; ratios are medians of per-round ratios)\n", rounds);
  compare("list reply", list, replies, 0, rounds);
  compare("10 KB reply", small, replies, 0, rounds);
  compare("generic document", generic, documents, 0, rounds);

  allocations(list);
  const double warm = median([&] {
    std::vector<double> v;
    for (int i = 0; i < 21; ++i)
      v.push_back(first_decode_us(list));
    return v;
  }());
  const std::vector<double> cold = cold_decodes(argv[0], 11);
  if (!cold.empty()) {
    const double c = median(cold);
    std::printf(
        "cold first decode %.0f us (median of %zu fresh processes), warm %.0f us = %.2fx "
        "(target <= 2x)\n",
        c, cold.size(), warm, c / warm);
  }
  between_calls(small, list, rounds);
  return 0;
}
