// Parse + decode of a ~1 MiB reply carrying 3,000 secret records, against
// nlohmann::json::parse of the same bytes. Prints MB/s of each and the ratio.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace {

using namespace tovrik_proto;
using namespace tovrik_proto::codec;

// Shaped like a secret's metadata as the daemon lists it.
struct BenchField {
  std::string slug;
  FieldKind kind = FieldKind::Text;
  std::optional<std::string> label;
  std::string updated_at;
};

struct BenchSecret {
  std::string name;
  SecretKind kind = SecretKind::Generic;
  std::optional<std::string> scope;
  std::optional<std::string> purpose;
  std::string created_at;
  std::string updated_at;
  std::vector<std::string> tags;
  ApprovalMode approval = ApprovalMode::Always;
  std::optional<SecretEnv> env;
  std::optional<SecretTier> tier;
  std::vector<BenchField> fields;
  std::uint32_t version = 0;
  std::uint64_t use_count = 0;
  bool pinned = false;
  std::optional<std::string> expires_at;
};

struct BenchList {
  std::vector<BenchSecret> secrets;
};

}  // namespace

namespace tovrik_proto::codec {
template <>
struct RecordTraits<BenchField> {
  static constexpr FieldDesc fields[] = {
      field<&BenchField::slug>("slug", Presence::Required),
      field<&BenchField::kind>("kind", Presence::Required),
      field<&BenchField::label>("label", Presence::Defaulted),
      field<&BenchField::updated_at>("updated_at", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct BenchField", "struct BenchField with 4 elements",
                                   fields};
};
template <>
struct RecordTraits<BenchSecret> {
  using S = BenchSecret;
  static constexpr FieldDesc fields[] = {
      field<&S::name>("name", Presence::Required),
      field<&S::kind>("kind", Presence::Required),
      field<&S::scope>("scope", Presence::Optional),
      field<&S::purpose>("purpose", Presence::Optional),
      field<&S::created_at>("created_at", Presence::Required),
      field<&S::updated_at>("updated_at", Presence::Required),
      field<&S::tags>("tags", Presence::Defaulted),
      field<&S::approval>("approval", Presence::Defaulted),
      field<&S::env>("env", Presence::Defaulted),
      field<&S::tier>("tier", Presence::Defaulted),
      field<&S::fields>("fields", Presence::Defaulted),
      field<&S::version>("version", Presence::Defaulted),
      field<&S::use_count>("use_count", Presence::Defaulted),
      field<&S::pinned>("pinned", Presence::Defaulted),
      field<&S::expires_at>("expires_at", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct BenchSecret", "struct BenchSecret with 15 elements",
                                   fields};
};
template <>
struct RecordTraits<BenchList> {
  static constexpr FieldDesc fields[] = {
      field<&BenchList::secrets>("secrets", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct BenchList", "struct BenchList with 1 element", fields};
};
}  // namespace tovrik_proto::codec

namespace {

const std::string& reply_text() {
  static const std::string text = [] {
    BenchList list;
    for (int i = 0; i < 3000; ++i) {
      BenchSecret s;
      s.name = "service-" + std::to_string(i) + "/production/api-credentials";
      s.kind = static_cast<SecretKind>(i % 14);
      s.scope = "project:" + std::to_string(i % 37);
      if (i % 3) s.purpose = "Deploys the billing worker to the \"eu\" cluster";
      s.created_at = "2026-03-14T09:26:53.589793Z";
      s.updated_at = "2026-11-02T17:45:00Z";
      s.tags = {"ci", "team-" + std::to_string(i % 5)};
      s.approval = static_cast<ApprovalMode>(i % 3);
      if (i % 2) s.env = SecretEnv::Prod;
      s.fields = {{"username", FieldKind::Text, "User name", "2026-11-02T17:45:00Z"},
                  {"password", FieldKind::Password, std::nullopt, "2026-11-02T17:45:00Z"}};
      s.version = static_cast<std::uint32_t>(i % 9);
      s.use_count = static_cast<std::uint64_t>(i) * 31;
      s.pinned = i % 10 == 0;
      list.secrets.push_back(std::move(s));
    }
    const std::string body = to_json(list);
    return R"({"id":"6f1c2a4e-8b1d-4c3e-9f20-0a1b2c3d4e5f","status":"ok","result":{"kind":"list",)" +
           body.substr(1) + "}";
  }();
  return text;
}

void BM_TovrikParseDecode(benchmark::State& state) {
  const std::string& text = reply_text();
  for (auto _ : state) {
    auto doc = json::parse(text);
    json::Value result = doc->root().member(2).value;
    BenchList list;
    auto st = decode_object(RecordTraits<BenchList>::desc, &list, result, Setting::Reply, 0);
    if (!st || list.secrets.size() != 3000) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TovrikParseDecode)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
  const std::string& text = reply_text();
  for (auto _ : state) {
    auto j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

// Keeps each run's throughput so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("document: %zu bytes, 3000 records\n", reply_text().size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.rates["BM_TovrikParseDecode"];
  const double theirs = reporter.rates["BM_NlohmannParse"];
  if (ours > 0 && theirs > 0) {
    std::printf("parse+decode: %.1f MB/s\nnlohmann parse: %.1f MB/s\nratio: %.2fx (target >= 4x)\n",
                ours / 1e6, theirs / 1e6, ours / theirs);
  }
  benchmark::Shutdown();
  return 0;
}

namespace {
void BM_TovrikParseOnly(benchmark::State& state) {
  const std::string& text = reply_text();
  for (auto _ : state) {
    auto doc = json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TovrikParseOnly)->Unit(benchmark::kMillisecond);
}  // namespace
