#include "platform/exit_process.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/stderr_relay.hpp"

namespace wenvara_ui_lib::platform {

void exit_process(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  // Before a terminal this process leads is hung up by its end.
  core::deliver_stderr();
  std::_Exit(code);
}

}  // namespace wenvara_ui_lib::platform
