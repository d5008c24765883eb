/*
 * Filters a slot's value before any SIGKILL: 0 (free) and -1 (starting) fail `pgid <= 1`, so
 * callers pass them unchecked.
 */
#include "core/run_group_table.hpp"

#include <signal.h>
#include <unistd.h>

namespace wenvara_ui_lib::core {

void kill_run_group(pid_t pgid) noexcept {
  if (pgid <= 1 || pgid == ::getpid() || pgid == ::getpgrp() || pgid == ::getsid(0) ||
      pgid == ::getppid()) {
    return;
  }
  ::kill(-pgid, SIGKILL);
  ::kill(pgid, SIGKILL);
}

}  // namespace wenvara_ui_lib::core
