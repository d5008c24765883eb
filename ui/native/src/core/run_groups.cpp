#include "core/run_groups.hpp"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <array>
#include <optional>
#include <utility>

#include "core/end_signals.hpp"

namespace wenvara_ui_lib::core {

namespace {

constexpr pid_t kFree = 0;
constexpr pid_t kStarting = -1;

// Far more than the pools run at once.
constexpr std::size_t kEntries = 64;
std::array<std::atomic<pid_t>, kEntries> g_groups{};
static_assert(std::atomic<pid_t>::is_always_lock_free);
// Set for good by the first `kill_run_groups`: no entry is given out after it.
std::atomic<bool> g_closed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// How long a handler waits for the starts in progress: posix_spawn returns
// once the child has run exec, which takes milliseconds.
constexpr int kStartWaitSteps = 1000;
constexpr long kStartWaitStepNs = 1'000'000;

}  // namespace

std::optional<RunGroupEntry> RunGroupEntry::reserve() {
  RunGroupEntry entry;
  const sigset_t signals = end_signal_set();
  ::pthread_sigmask(SIG_BLOCK, &signals, &entry.mask_before_);
  entry.holding_signals_ = true;
  for (std::atomic<pid_t>& slot : g_groups) {
    pid_t free = kFree;
    if (slot.compare_exchange_strong(free, kStarting)) {
      entry.slot_ = &slot;
      break;
    }
  }
  // Looked at only once the entry is marked (both sequentially consistent):
  // a handler that closed the table before the mark is seen here, and one
  // that closes it after finds the mark in its scan and waits for the start.
  if (g_closed.load()) return std::nullopt;  // the entry goes, and the mask is put back
  return entry;
}

RunGroupEntry::RunGroupEntry(RunGroupEntry&& o) noexcept
    : slot_(std::exchange(o.slot_, nullptr)),
      holding_signals_(std::exchange(o.holding_signals_, false)),
      mask_before_(o.mask_before_) {}

RunGroupEntry::~RunGroupEntry() {
  leave();
}

void RunGroupEntry::started(pid_t pgid) {
  if (slot_ != nullptr) {
    if (pgid > 0) {
      slot_->store(pgid);
    } else {
      leave();
    }
  }
  restore_signals();
}

void RunGroupEntry::leave() {
  if (slot_ != nullptr) std::exchange(slot_, nullptr)->store(kFree);
  restore_signals();
}

void RunGroupEntry::restore_signals() {
  if (std::exchange(holding_signals_, false)) {
    ::pthread_sigmask(SIG_SETMASK, &mask_before_, nullptr);
  }
}

void kill_run_groups() noexcept {
  g_closed.store(true);
  int wait_steps_left = kStartWaitSteps;  // for all the starts together
  for (std::atomic<pid_t>& slot : g_groups) {
    pid_t pgid = slot.load();
    for (; pgid == kStarting && wait_steps_left > 0; --wait_steps_left) {
      const timespec pause{0, kStartWaitStepNs};
      ::nanosleep(&pause, nullptr);
      pgid = slot.load();
    }
    if (pgid <= 0) continue;
    ::kill(-pgid, SIGKILL);
    ::kill(pgid, SIGKILL);  // in case the leader left its group
  }
}

}  // namespace wenvara_ui_lib::core
