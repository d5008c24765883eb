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
// a small process of its own, forked before any thread, copies what comes
// through to the real standard error with plain blocking writes. Every write
// to descriptor 2 takes that way: our lines, GLib's and the web engine's,
// and those of the web engine's helper processes, which inherit it. Being a
// process, the relay delivers what was written even when the program ends
// abruptly (exit, _exit, abort, a fatal error): it copies until every write
// end is closed, or for a short while once the program has gone, then ends.
//
// While the reader is slow the relay holds a bounded backlog; lines are
// dropped only once the reader has taken nothing for a while, and then
// until it takes again. The relay ignores the terminal's SIGINT, SIGHUP and
// SIGQUIT and the session's SIGTERM, so that it can deliver the program's
// last lines; it ends on its own right after the program.

namespace wenvara_ui_lib::core {

// Puts the relay in place of standard error, unless standard error already
// takes every write at once or keeps each line's priority: a regular file, a
// device other than a terminal, nothing (closed), or a stream to the
// system's journal, which GLib writes structured entries to. Call once,
// first thing in main, before any thread exists; descriptors 0-2 must be
// open (inherited_start.hpp). Without a pipe or a process, standard error
// stays as it was.
void relay_stderr() noexcept;

}  // namespace wenvara_ui_lib::core
