// What a launcher hands the program: closed standard descriptors take none
// of the program's own, so the requests to end still wake it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/end_signals.hpp"
#include "core/inherited_start.hpp"
#include "core/stderr_relay.hpp"

namespace wenvara_ui_lib::core {
namespace {

// Exit codes of the child.
constexpr int kOnStandard = 3;  // a descriptor of ours is 0, 1 or 2
constexpr int kNotWoken = 4;    // SIGTERM did not make the wake pipe readable
constexpr int kNotNull = 5;     // a closed descriptor was not given /dev/null

bool is_dev_null(int fd) {
  struct stat st {};
  struct stat null {};
  return ::fstat(fd, &st) == 0 && ::stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev &&
         S_ISCHR(st.st_mode);
}

TEST(InheritedStart, ClosedStandardDescriptorsTakeNoneOfOurs) {
  const std::vector<std::vector<int>> closed_sets = {{2}, {0}, {1, 2}, {0, 1, 2}};
  for (const auto& closed : closed_sets) {
    SCOPED_TRACE(testing::Message() << "closed: " << closed.size() << " from " << closed.front());
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(20);
      for (const int fd : closed)
        ::close(fd);
      // As the program starts.
      occupy_standard_fds();
      reset_inherited_signals();
      relay_stderr();
      EndSignals signals;
      for (const int fd : closed) {
        if (!is_dev_null(fd)) ::_exit(kNotNull);
      }
      if (signals.fd() <= STDERR_FILENO) ::_exit(kOnStandard);
      ::raise(SIGTERM);
      pollfd ready{signals.fd(), POLLIN, 0};
      if (::poll(&ready, 1, 5000) != 1) ::_exit(kNotWoken);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::core
