#pragma once

#include <chrono>

// Standard error that never holds the program up. A launcher that stopped
// reading leaves a pipe that fills, and a terminal can hold its output: a
// plain write to standard error then blocks the thread that logged, the main
// loop's included. Setting O_NONBLOCK on standard error itself would change a
// description the terminal and other processes share, so instead the program
// writes to a pipe of its own whose end is non-blocking, and one thread of
// its own copies what comes through to the real standard error. Every write
// to descriptor 2 takes that way: our lines, GLib's and the web engine's own,
// and those of the web engine's helper processes, which inherit it. While
// the real standard error takes nothing, the pipe fills and what does not
// fit is dropped where it was written.

namespace wenvara_ui_lib::core {

// Puts the relay in place of standard error, unless standard error is a
// regular file or a device other than a terminal (those take every write at
// once) or the system refuses a pipe or a thread. Call once, at the start,
// before other threads write.
void relay_stderr() noexcept;

// Waits up to `bound` for what was written to reach the real standard error,
// before the process ends.
void drain_stderr(std::chrono::milliseconds bound) noexcept;

}  // namespace wenvara_ui_lib::core
