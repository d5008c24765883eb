// The best of several timed runs: the run least disturbed by the rest of the machine.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace bench {

/** The shortest of `runs` runs of `f`, in milliseconds. */
inline double best_ms(int runs, const std::function<void()>& f) {
  double best = 1e300;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace bench
