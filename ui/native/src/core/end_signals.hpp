#pragma once

#include <signal.h>

namespace wenvara_ui_lib::core {

// The requests to end that the desktop and the terminal send: SIGTERM (the
// session ending, a service stop, `kill`), SIGINT and SIGHUP. While an
// EndSignals lives they are caught instead of ending the process on the
// spot, so that it can leave by its orderly path: the handler only notes the
// first one and makes `fd` readable, and the program acts on it from its own
// loop or thread.
//
// Another one after the first, or any once the program is `leaving`, ends
// the process by that signal without the orderly path: the handler ends the
// tool runs' process groups (run_groups.hpp) and lets standard error's relay
// deliver what was written (stderr_relay.hpp), each a bounded wait, then
// takes the signal's default action. A terminal that closes sends two
// hang-ups at once, and a tool that ignores SIGTERM keeps the orderly path
// busy for a while. Once a fatal signal's handler has begun
// (fatal_signals.hpp), a request changes nothing: the process ends by that
// signal. The EndSignals going puts the default actions back.
//
// Dispositions are process-wide: at most one lives at a time. A signal the
// process started with ignored (nohup, a background job) stays ignored.
class EndSignals {
 public:
  EndSignals();
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // Readable once one has come, and from then on; -1 when the system gave
  // no pipe, and then none is caught.
  [[nodiscard]] int fd() const { return fd_; }
  // The number of the first that came; 0 while none has.
  [[nodiscard]] static int received();

  // The program is on its way out: from now on any request ends it at once,
  // the tool runs' groups first.
  void leaving();

 private:
  int fd_ = -1;
};

// The requests to end, as a set for sigprocmask.
[[nodiscard]] sigset_t end_signal_set();

}  // namespace wenvara_ui_lib::core
