// Reading a ~1 MiB `list` reply carrying 3,000 secrets (envelope, parse and
// decode), against nlohmann::json::parse of the same bytes. Prints MB/s of
// each and the ratio.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/ipc/response.hpp"
#include "tovrik_proto/json/reader.hpp"
#include "tovrik_proto/secret_meta.hpp"

namespace {

using namespace tovrik_proto;

const std::string& reply_text() {
  static const std::string text = [] {
    std::vector<SecretMeta> secrets;
    for (int i = 0; i < 3000; ++i) {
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
  }();
  return text;
}

void BM_TovrikParseDecode(benchmark::State& state) {
  const std::string& text = reply_text();
  for (auto _ : state) {
    auto reply = ipc::read_reply(text);
    if (!reply) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(reply);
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
