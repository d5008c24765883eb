#include "platform/exit_process.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/fatal_signals.hpp"
#include "core/stderr_relay.hpp"

namespace wenvara_ui_lib::platform {

void exit_process(int code) {
  // A fault's or an abort's handler at work on another thread ends the
  // process by its signal, core dump included, once the tool runs are gone.
  while (core::fatal_end_begun())
    ::pause();
  std::fflush(stdout);
  std::fflush(stderr);
  // Before a terminal this process leads is hung up by its end.
  core::deliver_stderr();
  std::_Exit(code);
}

}  // namespace wenvara_ui_lib::platform
