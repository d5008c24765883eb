#pragma once

namespace wenvara_ui_lib::core {

// The signals that end the program on a fault or an abort: SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT (abort, the terminate handler) and SIGTRAP (a
// GLib fatal error). From now on each first ends the tool runs' process
// groups (run_groups.hpp), which would otherwise outlive the program, and
// lets standard error's relay deliver what was written (stderr_relay.hpp),
// then takes its usual course, core dump included. Call once at start.
void catch_fatal_signals() noexcept;

}  // namespace wenvara_ui_lib::core
