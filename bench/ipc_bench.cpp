// Sequential `status` calls of the daemon client against an in-process
// stand-in daemon, one connection per call as the client always makes.
// Prints calls per second and the median and 99th percentile of one call.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <asio/io_context.hpp>

#include "ipc/call.hpp"
#include "run_awaitable.hpp"
#include "status_server.hpp"

namespace {

namespace proto = tovrik_proto::ipc;

// Nearest rank of a sorted sample: the smallest value with at least `p` of
// the sample at or below it.
double percentile(const std::vector<double>& sorted, double p) {
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::max<std::size_t>(rank, 1) - 1];
}

void BM_StatusCall(benchmark::State& state) {
  wenvara_bench::StatusServer server;
  asio::io_context context;
  const auto daemon = wenvara_ui_lib::ipc::Endpoint::at(server.socket_path());
  std::vector<double> micros;
  micros.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    proto::Method method = proto::method::Status{};
    auto reply = wenvara_test::run(context, wenvara_ui_lib::ipc::call(daemon, std::move(method)));
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    if (!reply || !std::holds_alternative<proto::reply::Status>(*reply)) {
      const std::string why = reply ? "unexpected reply kind" : reply.error().debug();
      state.SkipWithError(why.c_str());
      break;
    }
    micros.push_back(took.count());
  }
  state.SetItemsProcessed(state.iterations());
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = percentile(micros, 0.50);
  state.counters["p99_us"] = percentile(micros, 0.99);
}
BENCHMARK(BM_StatusCall)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Keeps the figures of the last run for the summary line.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, as the library's own reporter does.
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const auto keep = [&r](const char* name, double& out) {
        if (auto it = r.counters.find(name); it != r.counters.end()) out = it->second.value;
      };
      keep("items_per_second", rate);
      keep("p50_us", p50);
      keep("p99_us", p99);
    }
  }
  double rate = 0;
  double p50 = 0;
  double p99 = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.rate > 0) {
    std::printf("status calls: %.0f/s, p50 %.1f us, p99 %.1f us\n", reporter.rate, reporter.p50,
                reporter.p99);
  }
  benchmark::Shutdown();
  return 0;
}
