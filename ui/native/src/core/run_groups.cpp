#include "core/run_groups.hpp"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <utility>

#include "core/end_signals.hpp"
#include "core/fatal_signals.hpp"

namespace wenvara_ui_lib::core {

namespace {

// The process's own table, until the relay's page takes its place.
constinit RunGroupTable g_own{};
std::atomic<RunGroupTable*> g_table{&g_own};
static_assert(std::atomic<RunGroupTable*>::is_always_lock_free);
// Set for good by the first `kill_run_groups`: no entry is given out after it.
std::atomic<bool> g_closed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// How long a handler waits for the starts in progress: a start lists its
// child's group right after the fork, which takes milliseconds.
constexpr int kStartWaitSteps = 1000;
constexpr long kStartWaitStepNs = 1'000'000;

// The signals whose handlers end the groups and that may come to any thread.
sigset_t sent_to_end() {
  sigset_t set = end_signal_set();
  const sigset_t requests = fatal_request_set();
  sigorset(&set, &set, &requests);
  return set;
}

// Ends the groups of `table`; `wait_steps_left` is shared by all the starts.
void kill_groups_in(RunGroupTable& table, int& wait_steps_left) {
  const pid_t self = ::gettid();
  for (RunGroupSlot& slot : table.slots) {
    pid_t pgid = slot.group.load();
    for (; pgid == kRunGroupStarting && slot.starter.load() != self && wait_steps_left > 0;
         --wait_steps_left) {
      const timespec pause{0, kStartWaitStepNs};
      ::nanosleep(&pause, nullptr);
      pgid = slot.group.load();
    }
    kill_run_group(pgid);
  }
}

}  // namespace

std::optional<RunGroupEntry> RunGroupEntry::reserve() {
  RunGroupEntry entry;
  const sigset_t signals = sent_to_end();
  ::pthread_sigmask(SIG_BLOCK, &signals, &entry.mask_before_);
  entry.holding_signals_ = true;
  for (RunGroupSlot& slot : g_table.load()->slots) {
    pid_t free = kRunGroupFree;
    if (slot.group.compare_exchange_strong(free, kRunGroupStarting)) {
      slot.starter.store(::gettid());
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
      slot_->starter.store(0);
      slot_->group.store(pgid);
    } else {
      leave();
    }
  }
  restore_signals();
}

void RunGroupEntry::leave() {
  if (slot_ != nullptr) {
    RunGroupSlot* slot = std::exchange(slot_, nullptr);
    slot->starter.store(0);
    slot->group.store(kRunGroupFree);
  }
  restore_signals();
}

void RunGroupEntry::restore_signals() {
  if (std::exchange(holding_signals_, false)) {
    ::pthread_sigmask(SIG_SETMASK, &mask_before_, nullptr);
  }
}

void kill_run_groups() noexcept {
  g_closed.store(true);
  int wait_steps_left = kStartWaitSteps;
  kill_groups_in(g_own, wait_steps_left);
  if (RunGroupTable* shared = g_table.load(); shared != &g_own) {
    kill_groups_in(*shared, wait_steps_left);
  }
}

void share_run_groups(RunGroupTable& shared) noexcept {
  g_table.store(&shared);
}

}  // namespace wenvara_ui_lib::core
