#pragma once

// Standard error that never holds the program up and loses nothing a reader
// takes. A launcher that stopped reading leaves a pipe that fills, and a
// terminal can hold its output: a plain write to standard error then blocks
// the thread that logged, the main loop's included. Setting O_NONBLOCK on
// standard error itself would change a description the terminal and other
// processes share, and writes we do not make (GLib's, the web engine's)
// would lose lines whenever the reader is a moment behind.
//
// So the program writes to a pipe of its own whose end is non-blocking, and
// a small process, the `wenvara-stderr` helper beside the program's
// executable (stderr_relay_process.hpp), copies what comes through to the
// real standard error. Every write to descriptor 2 takes that way: our
// lines, GLib's and the web engine's, and those of the web engine's helper
// processes, which inherit it. Being a process of its own, with a name of
// its own, the relay delivers what was written even when the program ends
// abruptly, and is not taken for the program by pidof, pgrep or killall.
//
// Every way the program ends waits, for a bounded time, until the relay has
// delivered what was written before it (`deliver_stderr`): a terminal that
// the program's end hangs up takes nothing after it. If the relay ends
// first, the real standard error goes back on descriptor 2.
//
// Where the helper cannot run (missing, not executable), the same copying
// runs on a thread of the program instead, and standard error says so once:
// no write waits for the reader still, but what the thread holds is lost if
// the program ends abruptly.

#include <string>

#include "core/stderr_relay_process.hpp"

namespace wenvara_ui_lib::core {

// Puts the relay in place of standard error, unless standard error already
// takes every write at once or keeps each line's priority: a regular file, a
// device other than a terminal, nothing (closed), or a stream to the
// system's journal, which GLib writes structured entries to. The helper runs
// either way: it also ends the tool runs' groups still listed when the
// program has gone (run_groups.hpp). Call once, first thing in main, before
// any tool run starts; descriptors 0-2 must be open (inherited_start.hpp).
// Without a pipe or a memory page, standard error stays as it was; without
// the helper, a thread of the program relays where standard error needs it.
void relay_stderr() noexcept;

// relay_stderr with the helper at `helper` and the relay's limits given, for
// tests; `relaying` whatever descriptor 2 is.
void relay_stderr_through(const std::string& helper, const RelayLimits& limits,
                          bool relaying = true) noexcept;

// Waits until the relay has delivered what was written to descriptor 2
// before the call, or dropped it for a reader that stopped or left; at most
// two seconds over all calls together, as the program ends. A relay that was
// stopped is continued first. Returns at once without a relay.
// Async-signal-safe.
void deliver_stderr() noexcept;

}  // namespace wenvara_ui_lib::core
