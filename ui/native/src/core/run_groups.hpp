#pragma once

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <optional>

namespace wenvara_ui_lib::core {

// The process groups of the tool runs in progress, kept in a fixed table of
// lock-free atomics so that a signal handler can end them on the spot
// (`kill_run_groups`) when the program must end before its orderly way out
// has ended them.
//
// A run takes its entry before it starts its child and leaves it before the
// child is reaped: until then the leader's pid, and so its group's id, is
// the leader's alone. A finished run's leftovers are left alone, as the
// orderly way out leaves them.
class RunGroupEntry {
 public:
  // Takes a free entry, marked as starting, and holds the requests to end
  // off this thread until `started` or the entry goes: a handler that finds
  // the entry starting waits for it, and so must never run on the thread
  // that starts the child. An empty entry when the table is full; the run
  // then goes unlisted, and only the orderly way out ends it. None once
  // `kill_run_groups` has begun: the program is ending and no child may be
  // started.
  [[nodiscard]] static std::optional<RunGroupEntry> reserve();

  RunGroupEntry() = default;  // none
  RunGroupEntry(RunGroupEntry&& o) noexcept;
  RunGroupEntry(const RunGroupEntry&) = delete;
  RunGroupEntry& operator=(const RunGroupEntry&) = delete;
  RunGroupEntry& operator=(RunGroupEntry&&) = delete;
  ~RunGroupEntry();

  // The child started as leader of group `pgid`, or none did (0).
  void started(pid_t pgid);
  // Leaves the table; called before the leader is reaped. Later calls do
  // nothing.
  void leave();

 private:
  void restore_signals();

  std::atomic<pid_t>* slot_ = nullptr;
  bool holding_signals_ = false;
  sigset_t mask_before_{};  // the thread's own, put back as it was
};

// SIGKILL to every group in the table, after waiting a bounded time for
// entries still starting; from then on no entry is given out, so no run
// starts another child. Async-signal-safe.
void kill_run_groups() noexcept;

}  // namespace wenvara_ui_lib::core
