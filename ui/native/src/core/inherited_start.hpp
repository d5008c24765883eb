#pragma once

// What a launcher hands the program at start, made what the program relies
// on. Launchers differ: some close standard input, output or error, some
// leave SIGCHLD ignored or signals blocked. Call both first thing in main,
// before any thread exists and before any descriptor is opened.

namespace wenvara_ui_lib::core {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so
// that no descriptor the program opens later lands there: a pipe of its own
// on 2 would be taken for standard error, by the program and by every
// helper process that inherits it.
void occupy_standard_fds() noexcept;

// Empties the signal mask and gives SIGCHLD its default action, so that
// children stay to be waited for, and ignores SIGPIPE, so that a write to a
// reader that left fails with EPIPE instead of ending the program. The
// requests to end keep an inherited "ignored" (nohup): end_signals.hpp.
void reset_inherited_signals() noexcept;

}  // namespace wenvara_ui_lib::core
