#pragma once

#include <signal.h>
#include <sys/types.h>

#include <optional>

#include "core/run_group_table.hpp"

namespace wenvara_ui_lib::core {

// The process groups of the tool runs in progress, kept in a fixed table of
// lock-free atomics (run_group_table.hpp) so that a signal handler can end
// them on the spot (`kill_run_groups`) when the program must end before its
// orderly way out has ended them, and so that standard error's relay, which
// maps the table too, ends them when the program has gone by a way no
// handler sees.
//
// A run takes its entry before it starts its child and leaves it before the
// child is reaped: until then the leader's pid, and so its group's id, is
// the leader's alone. A finished run's leftovers are left alone, as the
// orderly way out leaves them.
class RunGroupEntry {
 public:
  // Takes a free entry, marked as starting, and holds the signals sent to
  // end the program (end_signals.hpp, fatal_signals.hpp) off this thread
  // until `started` or the entry goes: a handler that finds the entry
  // starting waits for it, which it cannot do on the thread that starts the
  // child, so a handler there (a fault) passes it over. An empty entry when
  // the table is full; the run then goes unlisted, and only the orderly way
  // out ends it. None once `kill_run_groups` has begun: the program is
  // ending and no child may be started.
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

  RunGroupSlot* slot_ = nullptr;
  bool holding_signals_ = false;
  sigset_t mask_before_{};  // the thread's own, put back as it was
};

// SIGKILL to every group in the table, after waiting a bounded time for
// entries still starting on other threads; from then on no entry is given
// out, so no run starts another child. Async-signal-safe.
void kill_run_groups() noexcept;

// From now on the entries are taken in `shared`, the page standard error's
// relay maps (stderr_relay.hpp); those taken before stay where they are, and
// `kill_run_groups` ends both. `shared` lives as long as the process.
void share_run_groups(RunGroupTable& shared) noexcept;

}  // namespace wenvara_ui_lib::core
