/*
 * Waits for the program's hang-up, then passes each slot's value to `kill_run_group`, which
 * ignores free and starting ones.
 */
#include "core/relay_run_groups.hpp"

#include <poll.h>

#include <cerrno>

namespace wenvara_ui_lib::core {

namespace {

constexpr int kHangUpWaitMs = 1000;

}  // namespace

void end_run_groups_left(int program, const RunGroupTable& table) noexcept {
  // No events are asked for: poll reports POLLHUP and POLLERR regardless.
  pollfd gone{program, 0, 0};
  int ready = 0;
  while ((ready = ::poll(&gone, 1, kHangUpWaitMs)) < 0 && errno == EINTR) {
  }
  if (ready <= 0 || (gone.revents & (POLLHUP | POLLERR)) == 0) return;
  for (const RunGroupSlot& slot : table.slots) {
    kill_run_group(slot.group.load());
  }
}

}  // namespace wenvara_ui_lib::core
