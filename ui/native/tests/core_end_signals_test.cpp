// The requests to end (SIGTERM, SIGINT, SIGHUP) caught while an EndSignals
// lives: the first is noted and wakes the descriptor, and from then on, or
// once the EndSignals has gone, another ends the process at once. Each case
// runs in a child of its own, since dispositions belong to the process.

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "core/end_signals.hpp"

namespace wenvara_ui_lib::core {
namespace {

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

// Exit codes of a child that did not get as far as the second signal.
constexpr int kNotNoted = 3;
constexpr int kSurvived = 4;

TEST(EndSignalsDeathTest, TheFirstIsNotedAndAnotherEndsTheProcessAtOnce) {
  struct Case {
    int first;
    int second;
  };
  const Case cases[] = {{SIGTERM, SIGTERM}, {SIGTERM, SIGINT}, {SIGINT, SIGHUP}, {SIGHUP, SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << strsignal(c.first) << ", then " << strsignal(c.second));
    EXPECT_EXIT(
        {
          const EndSignals signals;
          if (EndSignals::received() != 0 || readable(signals.fd())) ::_exit(kNotNoted);
          std::raise(c.first);
          if (EndSignals::received() != c.first || !readable(signals.fd())) ::_exit(kNotNoted);
          std::raise(c.second);
          ::_exit(kSurvived);
        },
        testing::KilledBySignal(c.second), "");
  }
}

TEST(EndSignalsDeathTest, OnceItHasGoneASignalEndsTheProcessAtOnce) {
  EXPECT_EXIT(
      {
        { const EndSignals signals; }
        std::raise(SIGTERM);
        ::_exit(kSurvived);
      },
      testing::KilledBySignal(SIGTERM), "");
}

// A process started with SIGHUP ignored (nohup) keeps running through a hang-up,
// with or without an EndSignals, and the other two are still caught.
TEST(EndSignalsDeathTest, ASignalIgnoredAtTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        {
          const EndSignals signals;
          std::raise(SIGHUP);
          if (EndSignals::received() != 0) ::_exit(kNotNoted);
          std::raise(SIGINT);
          if (EndSignals::received() != SIGINT) ::_exit(kNotNoted);
          std::raise(SIGHUP);
        }
        std::raise(SIGHUP);
        ::_exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A second EndSignals starts afresh: what the first took is not its own.
TEST(EndSignalsDeathTest, ALaterOneStartsWithNoneReceived) {
  EXPECT_EXIT(
      {
        {
          const EndSignals first;
          std::raise(SIGINT);
        }
        const EndSignals second;
        if (EndSignals::received() != 0 || readable(second.fd())) ::_exit(kNotNoted);
        std::raise(SIGTERM);
        if (EndSignals::received() != SIGTERM || !readable(second.fd())) ::_exit(kNotNoted);
        ::_exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace wenvara_ui_lib::core
