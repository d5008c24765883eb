#pragma once

#include <signal.h>

namespace wenvara_ui_lib::core {

// The signals besides the requests to end (end_signals.hpp) whose default
// action ends the process: its own failures, SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGABRT (abort, the terminate handler), SIGTRAP (a GLib fatal
// error) and SIGSYS, and those sent to it, SIGQUIT (Ctrl+\ in a terminal),
// SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGSTKFLT, SIGPWR and
// the real-time signals. Not SIGUSR1 and SIGUSR2, which the web engine's
// script engine takes to suspend and interrupt its threads, nor SIGPIPE,
// which the program ignores (inherited_start.hpp).
//
// From now on each of them that still has its default action first ends the
// tool runs' process groups (run_groups.hpp), which would otherwise outlive
// the program, and lets standard error's relay deliver what was written
// (stderr_relay.hpp), then takes its usual course, core dump included. One
// that another part of the process took, or that it ignores, stays theirs
// and may not end the process at all: in the program another part takes
// SIGXCPU, so a SIGXCPU sent to it leaves it running, its tool runs with it.
// The handler runs on the thread's alternate signal stack where it has one (the
// calling thread gets one here, signal_stack.hpp), so that a stack overflow
// runs it too, with every signal it or end_signals.hpp catches blocked. Once
// one has begun, a request to end or another signal sent from outside
// changes nothing: the process ends by the first. Where no handler can run
// (SIGKILL, a fault on a thread that blocks the signal, an _exit), the relay
// ends the groups. Call once at start, before EndSignals.
void catch_fatal_signals() noexcept;

// The signals of those above that are sent from outside, as a set for
// sigprocmask.
[[nodiscard]] sigset_t fatal_request_set() noexcept;

// True once the handler has begun to end the process. Async-signal-safe.
[[nodiscard]] bool fatal_end_begun() noexcept;

}  // namespace wenvara_ui_lib::core
