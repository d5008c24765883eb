// The requests to end (SIGTERM, SIGINT, SIGHUP) caught while an EndSignals
// lives: the first is noted and wakes the descriptor, and from then on, or
// once the EndSignals has gone, another ends the process at once; one that
// ends it from the handler ends the tool runs' groups first. Each case runs
// in a child of its own, since dispositions belong to the process.

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/child_process.hpp"
#include "core/end_signals.hpp"
#include "core/run_groups.hpp"
#include "core/spawn.hpp"
#include "process_group.hpp"
#include "temp_dir.hpp"
#include "temp_home.hpp"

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

// A request that ends the process from the handler (a repeated one, or any
// once the program is leaving) first ends the groups of the tool runs in
// progress; a finished run's leftovers are left alone, as the orderly way
// out leaves them.
TEST(EndSignalsDeathTest, EndingFromTheHandlerEndsTheRunGroupsInProgressFirst) {
  struct Case {
    const char* what;
    bool leaving;   // else a second request
    bool finished;  // the run ended before the request, leaving a process behind
  };
  const Case cases[] = {
      {"a second request", false, false},
      {"a request on the way out", true, false},
      {"a second request after the run finished", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wenvara_test::TempDir dir;
    const std::filesystem::path group = dir.path() / "group";
    const std::filesystem::path tool = dir.path() / "tool";
    // Either way the group has a process besides the tool.
    wenvara_test::write_text(
        tool, c.finished
                  ? "#!/bin/sh\nsleep 600 >/dev/null 2>&1 &\necho $$ > '" + group.string() + "'\n"
                  : "#!/bin/sh\nsleep 600 &\necho $$ > '" + group.string() + "'\nwait\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    EXPECT_EXIT(
        {
          EndSignals signals;
          ChildRuns runs;
          if (c.finished) {
            const auto run = run_child(runs, tool, {});
            if (!run || !run->succeeded()) ::_exit(kNotNoted);
          } else {
            std::thread([&runs, &tool] { (void)run_child(runs, tool, {}); }).detach();
            if (wenvara_test::group_in(group) <= 0) ::_exit(kNotNoted);
          }
          if (c.leaving) {
            signals.leaving();
          } else {
            std::raise(SIGTERM);
          }
          std::raise(SIGHUP);
          ::_exit(kSurvived);
        },
        testing::KilledBySignal(SIGHUP), "");
    const pid_t pgid = wenvara_test::group_in(group);
    ASSERT_GT(pgid, 0);
    if (c.finished) {
      EXPECT_FALSE(wenvara_test::running_members(pgid).empty())
          << "a finished run's leftover was ended";
    } else {
      EXPECT_TRUE(wenvara_test::group_gone(pgid)) << "group " << pgid << " outlived the process";
    }
    ::kill(-pgid, SIGKILL);  // whatever is left
  }
}

// Once a handler has begun ending the groups, no run starts a child: a run
// that would start one as the handler's scan went by would outlive the
// process.
TEST(EndSignalsDeathTest, NoRunStartsOnceTheHandlerHasEndedTheGroups) {
  wenvara_test::TempDir dir;
  const std::filesystem::path started = dir.path() / "started";
  const std::filesystem::path tool = dir.path() / "tool";
  wenvara_test::write_text(tool, "#!/bin/sh\ntouch '" + started.string() + "'\n");
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  EXPECT_EXIT(
      {
        ChildRuns runs;
        kill_run_groups();
        const auto run = run_child(runs, tool, {});
        if (run || run.error() != "not started because the program is quitting") {
          ::_exit(kSurvived);
        }
        ::_exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(started));
}

// The orderly end gives a run's group SIGTERM and waits out the grace; a
// leader that ended on it is not reaped before its group has had SIGKILL, so
// a request that ends the process meanwhile still finds the group and ends
// the child that ignores SIGTERM.
TEST(EndSignalsDeathTest, ARequestDuringTheGraceEndsAGroupWhoseLeaderEnded) {
  wenvara_test::TempDir dir;
  const std::filesystem::path group = dir.path() / "group";
  const std::filesystem::path child = dir.path() / "child";
  const std::filesystem::path tool = dir.path() / "tool";
  wenvara_test::write_text(tool, "#!/bin/sh\n(trap '' TERM; exec sleep 600) &\necho $! > '" +
                                     child.string() + "'\necho $$ > '" + group.string() +
                                     "'\nwait\n");
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  EXPECT_EXIT(
      {
        EndSignals signals;
        ChildRuns runs;
        std::thread([&runs, &tool] { (void)run_child(runs, tool, {}); }).detach();
        const pid_t leader = wenvara_test::group_in(group);
        if (leader <= 0 || wenvara_test::group_in(child) <= 0) ::_exit(kNotNoted);
        signals.leaving();
        std::thread([&runs] { (void)runs.end_all(std::chrono::seconds(20)); }).detach();
        // The leader ends on SIGTERM; its child does not.
        const std::string stat = "/proc/" + std::to_string(leader) + "/stat";
        for (int i = 0; i < 500; ++i) {
          const std::string text = wenvara_test::read_text(stat);
          if (text.empty() || text.find(") Z ") != std::string::npos) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::raise(SIGHUP);
        ::_exit(kSurvived);
      },
      testing::KilledBySignal(SIGHUP), "");
  const pid_t pgid = wenvara_test::group_in(group);
  ASSERT_GT(pgid, 0);
  EXPECT_TRUE(wenvara_test::group_gone(pgid)) << "group " << pgid << " outlived the process";
  ::kill(-pgid, SIGKILL);  // whatever is left
}

}  // namespace
}  // namespace wenvara_ui_lib::core
