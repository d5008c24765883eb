#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstddef>

// The table of the tool runs' process groups (run_groups.hpp) as memory: the
// program keeps it, and once standard error's relay runs it lives in the page
// the relay maps too (stderr_relay_link.hpp), so that the relay can end the
// groups still listed when the program has gone without ending them, by
// SIGKILL, a fault on a thread that blocks signals, or an _exit. Lock-free
// atomics only: signal handlers and another process read it.

namespace wenvara_ui_lib::core {

// What a slot holds besides a group's id.
inline constexpr pid_t kRunGroupFree = 0;
inline constexpr pid_t kRunGroupStarting = -1;

struct RunGroupSlot {
  // A group's id, or free, or starting.
  std::atomic<pid_t> group{kRunGroupFree};
  // The thread that is starting the slot's child, while it is starting: a
  // handler on that very thread does not wait for it.
  std::atomic<pid_t> starter{0};
};
static_assert(std::atomic<pid_t>::is_always_lock_free);

// Far more than the pools run at once.
inline constexpr std::size_t kRunGroupSlots = 64;

struct RunGroupTable {
  std::array<RunGroupSlot, kRunGroupSlots> slots{};
};

// SIGKILL to group `pgid` and to its leader, in case the leader left its
// group. An id that cannot be a tool run's (not positive, 1, which would
// reach every process, or this process's own, its group's, its session's or
// its parent's) is left alone: the table may be read by another process than
// the one that wrote it, and must never turn a stray value into a kill of
// the wrong processes. Async-signal-safe.
void kill_run_group(pid_t pgid) noexcept;

}  // namespace wenvara_ui_lib::core
