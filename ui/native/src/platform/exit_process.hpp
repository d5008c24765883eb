#pragma once

namespace wenvara_ui_lib::platform {

// The program's own way out, from any thread: what was written to standard
// output and error is delivered first, then the process ends without static
// destructors running underneath command workers that may still run. While
// a fatal signal's handler is at work (fatal_signals.hpp), it waits for that
// to end the process instead.
[[noreturn]] void exit_process(int code);

}  // namespace wenvara_ui_lib::platform
