// Sequential `status` calls: the project's daemon client against a minimal C
// client doing the same exchange (connect, peer check, one frame each way),
// both talking to the same minimal C server, alternating round by round.
// Prints calls per second of each, their per-call medians and 99th
// percentiles, and the median of the per-round ratios.
//
//   ipc_bench [--rounds N] [--calls N]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <asio/io_context.hpp>

#include "ipc/call.hpp"
#include "ipc_floor.h"
#include "run_awaitable.hpp"
#include "temp_dir.hpp"

namespace {

namespace proto = tovrik_proto::ipc;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Nearest rank of a sample: the smallest value with at least `p` of the
// sample at or below it.
double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::max<std::size_t>(rank, 1) - 1];
}

// The floor server on its own thread, stopped and woken on destruction.
class FloorServer {
 public:
  explicit FloorServer(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] { ipc_floor_serve(path_.c_str(), &stop_); });
    // Ready once a call goes through.
    char reply[512];
    for (int i = 0; i < 500; ++i) {
      if (ipc_floor_call(path_.c_str(), R"({"id":"x"})", reply, sizeof reply) > 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::fprintf(stderr, "the floor server did not start\n");
    std::exit(1);
  }
  ~FloorServer() {
    stop_ = 1;
    char reply[512];
    ipc_floor_call(path_.c_str(), R"({"id":"x"})", reply, sizeof reply);
    thread_.join();
  }

 private:
  std::string path_;
  volatile int stop_ = 0;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  int calls = 2000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--calls") == 0) calls = std::max(1, std::atoi(argv[i + 1]));
  }
  wenvara_test::TempDir dir;
  const std::string path = (dir.path() / "tovrik.sock").string();
  FloorServer server(path);

  asio::io_context context;
  const auto daemon = wenvara_ui_lib::ipc::Endpoint::at(path);
  const std::string request =
      R"({"id":"6f1c2a4e-8b1d-4c3e-9f20-0a1b2c3d4e5f","method":"status","params":null})";
  std::vector<double> ours_rate;
  std::vector<double> floor_rate;
  std::vector<double> ratios;
  std::vector<double> ours_us;
  std::vector<double> floor_us;
  for (int r = 0; r < rounds; ++r) {
    auto start = Clock::now();
    for (int i = 0; i < calls; ++i) {
      const auto t0 = Clock::now();
      proto::Method method = proto::method::Status{};
      auto reply = wenvara_test::run(context, wenvara_ui_lib::ipc::call(daemon, std::move(method)));
      if (!reply || !std::holds_alternative<proto::reply::Status>(*reply)) {
        std::fprintf(stderr, "status call failed: %s\n",
                     reply ? "unexpected reply kind" : reply.error().debug().c_str());
        return 1;
      }
      ours_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    const double ours = calls / std::chrono::duration<double>(Clock::now() - start).count();

    start = Clock::now();
    char reply[512];
    for (int i = 0; i < calls; ++i) {
      const auto t0 = Clock::now();
      if (ipc_floor_call(path.c_str(), request.c_str(), reply, sizeof reply) <= 0) {
        std::fprintf(stderr, "floor call failed\n");
        return 1;
      }
      floor_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    const double floor = calls / std::chrono::duration<double>(Clock::now() - start).count();
    ours_rate.push_back(ours);
    floor_rate.push_back(floor);
    ratios.push_back(ours / floor);
  }
  std::printf("rounds: %d of %d calls each, alternating\n", rounds, calls);
  std::printf("project client: %8.0f calls/s, p50 %6.1f us, p99 %6.1f us\n", median(ours_rate),
              percentile(ours_us, 0.50), percentile(ours_us, 0.99));
  std::printf("C floor:        %8.0f calls/s, p50 %6.1f us, p99 %6.1f us\n", median(floor_rate),
              percentile(floor_us, 0.50), percentile(floor_us, 0.99));
  std::printf("project / floor: %.2fx (median of per-round ratios; target >= 0.6x)\n",
              median(ratios));
  return 0;
}
