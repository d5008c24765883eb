/*
 * Counts runs in and out under one mutex that also guards the switch to ending, so no run can
 * enter once `end_all` has begun to wait.
 */
#include "core/child_runs.hpp"

#include <sys/eventfd.h>

#include <cstdint>

namespace wenvara_ui_lib::core {

ChildRuns::ChildRuns() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

std::optional<ChildRuns::Ticket> ChildRuns::enter() {
  std::lock_guard lock(mutex_);
  if (ending_.load()) return std::nullopt;
  ++running_;
  return Ticket(*this);
}

void ChildRuns::leave() {
  {
    std::lock_guard lock(mutex_);
    --running_;
  }
  left_.notify_all();
}

bool ChildRuns::end_all(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  ending_.store(true);
  if (wake_.get() >= 0) {
    // Never read: the descriptor stays readable for every run from now on.
    const std::uint64_t one = 1;
    (void)::write(wake_.get(), &one, sizeof one);
  }
  // Waiting releases the mutex, so departing tickets can still get through `leave`; with no run in
  // progress this returns true at once.
  return left_.wait_for(lock, bound, [this] { return running_ == 0; });
}

}  // namespace wenvara_ui_lib::core
