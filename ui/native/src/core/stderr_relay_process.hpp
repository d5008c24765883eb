#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

#include "core/stderr_relay_link.hpp"

// The relay's copying (stderr_relay.hpp): in its own process, the
// `wenvara-stderr` helper the program starts, with the descriptors of
// stderr_relay_link.hpp; or, where the helper cannot run, on a thread of
// the program. It copies what comes through the program's descriptor 2 to
// the real standard error, with small plain blocking writes, and answers
// the program's requests to deliver once what was written before each has
// reached the reader or been dropped.
//
// While the reader is slow it holds a bounded backlog, and reads on past
// it, dropping what does not fit, so that no writer is ever held up. The
// reader's progress is the writes that return, and while one waits the
// unread bytes of a pipe or a socket growing fewer; a terminal's slave side
// tells nothing of its queue, so there only completed writes count. Once the
// reader has taken nothing for a while, what is held and what comes is
// dropped. Every dropped byte is counted and told in one line: when the
// reader takes again, once a backlog that was full has room again, or as
// the relay's last line.
//
// The process copies until every write end is closed, or for a short while
// once the program has gone (the web engine's helpers end with it), and
// delivers what it holds to a reader that takes it for a bounded time after
// the program's end; then it drops the rest, tells it, and ends. Its last
// line waits for a terminal that was stopped (Ctrl+S) until it takes it or
// hangs up, but for any other reader only a moment; into a pipe it goes at
// once, as the relay keeps room there for it. The terminal's SIGINT,
// SIGHUP and SIGQUIT and the session's SIGTERM are the program's: the
// relay ignores them, so that it can deliver the program's last lines. The
// program's death continues it if it was stopped. As the helper outlives
// the program, it is also the guard that ends the tool runs' groups the
// program still listed when it went, however it went (relay_run_groups.hpp).
// It runs in a process group of its own, so that nothing sent to the
// program's whole job ends it; to a terminal it writes as a member of the
// job would, stopping the job where `stty tostop` would have.

namespace wenvara_ui_lib::core {

// The relay's bounds; tests shorten them.
struct RelayLimits {
  // What the relay holds for a slow reader; past it, what comes is dropped.
  std::size_t backlog_bytes = std::size_t{8} << 20;
  // A reader that has taken nothing for this long has stopped reading.
  std::chrono::milliseconds stall{5000};
  // How long after the program's end a reader that takes is still served.
  std::chrono::milliseconds end{10000};
};

// The descriptors the copying works with: the helper's fixed ones
// (stderr_relay_link.hpp), or a thread's own.
struct RelayEnds {
  int data = -1;      // read end of the pipe on the program's descriptor 2
  int program = -1;   // hangs up once the program has ended; -1 on a thread of the program
  int requests = -1;  // a byte for every request to deliver
  int answers = -1;   // a byte for every answer; closed as the copying ends
  int out = -1;       // the real standard error
  stderr_link::Shared* shared = nullptr;
};

// Copies on a thread of the program, until every write end of `ends.data`
// is closed and what is held is delivered; then closes `ends.answers`.
void relay_in_thread(RelayEnds ends, RelayLimits limits) noexcept;

// The helper's whole life.
[[noreturn]] void run_stderr_relay(RelayLimits limits) noexcept;

// The limits as the program passes them on the helper's command line, and
// as the helper reads them back: the defaults where one is missing or not a
// number.
[[nodiscard]] std::array<std::string, 3> relay_args(const RelayLimits& limits);
[[nodiscard]] RelayLimits read_relay_args(int argc, char** argv);

}  // namespace wenvara_ui_lib::core
