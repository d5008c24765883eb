#pragma once

namespace wenvara_ui_lib::core {

// The requests to end that the desktop and the terminal send: SIGTERM (the
// session ending, a service stop, `kill`), SIGINT and SIGHUP. While an
// EndSignals lives they are caught instead of ending the process on the
// spot, so that it can leave by its orderly path: the handler only notes the
// first one and makes `fd` readable, and the program acts on it from its own
// loop or thread. The first one puts the default action back for all three,
// so that another during that path ends the process at once; so does the
// EndSignals going.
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

 private:
  int fd_ = -1;
};

}  // namespace wenvara_ui_lib::core
