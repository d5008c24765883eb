#include "core/inherited_start.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace wenvara_ui_lib::core {

void occupy_standard_fds() noexcept {
  // The lowest free number is taken first, so this fills the gaps in order.
  for (;;) {
    const int fd = ::open("/dev/null", O_RDWR);
    if (fd < 0) return;
    if (fd > STDERR_FILENO) {
      ::close(fd);
      return;
    }
  }
}

void reset_inherited_signals() noexcept {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  ::sigaction(SIGCHLD, &action, nullptr);
  action.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace wenvara_ui_lib::core
