#pragma once

// The relay's own process, the `wenvara-stderr` helper the program starts
// (stderr_relay.hpp), with the descriptors of stderr_relay_link.hpp. It
// copies what comes through the program's descriptor 2 to its own, the
// real standard error, with small plain blocking writes, and answers the
// program's requests to deliver once what was written before each has
// reached the reader.
//
// While the reader is slow it holds a bounded backlog. The reader's
// progress is the bytes it takes: each write that returns, and the queue in
// front of the reader (a pipe's unread bytes, a terminal's or a socket's
// output queue) growing shorter while a write waits. Lines are dropped only
// once the reader has taken nothing for a while, and when it takes again
// one line says how much was dropped.
//
// It copies until every write end is closed, or for a short while once the
// program has gone (the web engine's helpers end with it), then delivers
// what it holds and ends. The terminal's SIGINT, SIGHUP and SIGQUIT and the
// session's SIGTERM are the program's: the relay ignores them, so that it
// can deliver the program's last lines.

namespace wenvara_ui_lib::core {

[[noreturn]] void run_stderr_relay() noexcept;

}  // namespace wenvara_ui_lib::core
