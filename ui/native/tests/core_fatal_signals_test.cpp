// A fault or an abort ends the tool runs' process groups before it takes
// its usual course: the process still ends by that signal, and nothing of a
// run in progress is left. Each case runs in a child of its own, since
// dispositions belong to the process.

#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/child_process.hpp"
#include "core/fatal_signals.hpp"
#include "memory_fault.hpp"
#include "process_group.hpp"
#include "temp_dir.hpp"
#include "temp_home.hpp"

namespace wenvara_ui_lib::core {
namespace {

constexpr int kNotStarted = 3;
constexpr int kSurvived = 4;

TEST(FatalSignalsDeathTest, EndTheRunGroupsInProgressFirst) {
  struct Case {
    const char* what;
    void (*end)();
    int signo;
  };
  const Case cases[] = {
      {"a fault", [] { wenvara_test::memory_fault(); }, SIGSEGV},
      {"SIGSEGV sent", [] { std::raise(SIGSEGV); }, SIGSEGV},
      {"abort", [] { std::abort(); }, SIGABRT},
      {"a trap", [] { __builtin_trap(); }, SIGILL},
      {"SIGBUS sent", [] { std::raise(SIGBUS); }, SIGBUS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wenvara_test::TempDir dir;
    const std::filesystem::path group = dir.path() / "group";
    const std::filesystem::path tool = dir.path() / "tool";
    wenvara_test::write_text(tool,
                             "#!/bin/sh\nsleep 600 &\necho $$ > '" + group.string() + "'\nwait\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    EXPECT_EXIT(
        {
          catch_fatal_signals();
          ChildRuns runs;
          std::thread([&runs, &tool] { (void)run_child(runs, tool, {}); }).detach();
          if (wenvara_test::group_in(group) <= 0) ::_exit(kNotStarted);
          c.end();
          ::_exit(kSurvived);
        },
        testing::KilledBySignal(c.signo), "");
    const int pgid = wenvara_test::group_in(group);
    ASSERT_GT(pgid, 0);
    EXPECT_TRUE(wenvara_test::group_gone(pgid)) << "group " << pgid << " outlived the process";
    ::kill(-pgid, SIGKILL);  // whatever is left
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::core
