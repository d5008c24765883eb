// Quitting while tool runs are in progress: each run's child and every
// process of its group end, the child is reaped, and the commands waiting on
// them answer; no later run starts. The program's quit ends the runs and
// leaves without joining the pool; tearing the services down ends them too.

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_invoke.hpp"
#include "env_guard.hpp"
#include "temp_dir.hpp"
#include "temp_home.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using wenvara_test::Answer;
using wenvara_ui_lib::core::Services;

using wenvara_test::recorded_pids;

// The processes of group `pgid` that still run (zombies are over).
std::vector<int> running_members(int pgid) {
  std::vector<int> members;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    try {
      stat = wenvara_test::read_text(entry.path() / "stat");
    } catch (...) {
      continue;  // ended meanwhile
    }
    // "pid (comm) state ppid pgrp …"; comm may hold anything, up to the last ')'.
    std::istringstream rest(stat.substr(stat.rfind(')') + 1));
    char state = 0;
    int ppid = 0;
    int pgrp = 0;
    if (rest >> state >> ppid >> pgrp && pgrp == pgid && state != 'Z') {
      members.push_back(std::stoi(name));
    }
  }
  return members;
}

bool group_gone(int pgid) {
  for (int i = 0; i < 200; ++i) {
    if (running_members(pgid).empty()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(QuitWithToolRuns, NoProcessOfARunsGroupRemains) {
  struct Case {
    const char* what;
    std::function<void(std::optional<Services>&)> quit;
    bool answers;  // the commands still answer afterwards
  };
  const std::vector<Case> cases = {
      {"the program's quit", [](auto& svc) { svc->runtime.end_child_runs(); }, true},
      {"the services torn down", [](auto& svc) { svc.reset(); }, false},
  };
  for (const Case& c : cases) {
    wenvara_test::TempDir dir;
    const fs::path leaders = dir.path() / "leaders";
    // A tool that never ends, with a child of its own in its group.
    const fs::path tool = dir.path() / "bin" / "tovrik";
    wenvara_test::write_text(
        tool, "#!/bin/sh\n/bin/sleep 600 &\necho $$ >> '" + leaders.string() + "'\nwait\n");
    ::chmod(tool.c_str(), 0755);
    const wenvara_test::EnvGuard path("PATH", tool.parent_path().string());
    const wenvara_test::EnvGuard local("LOCALAPPDATA", std::nullopt);
    const wenvara_test::EnvGuard programs("ProgramFiles", std::nullopt);
    std::optional<Services> services(std::in_place);

    // The three kinds of blocking body that run the tool.
    std::vector<std::future<Answer>> runs;
    for (const char* command : {"wire_claude", "run_doctor", "agent_status"})
      runs.push_back(wenvara_test::start(*services, command));
    for (int i = 0; i < 400 && recorded_pids(leaders).size() < 3; ++i)
      std::this_thread::sleep_for(50ms);
    const std::vector<int> started = recorded_pids(leaders);
    ASSERT_EQ(started.size(), 3U) << c.what << ": the tools did not all start";

    c.quit(services);
    for (const int leader : started) {
      // Reaped at once, not left a zombie; nothing of its group runs on.
      EXPECT_FALSE(fs::exists("/proc/" + std::to_string(leader))) << c.what;
      EXPECT_TRUE(group_gone(leader)) << c.what << ": group " << leader << " outlived the quit";
      ::kill(-leader, SIGKILL);  // whatever a failure left
    }
    if (!c.answers) continue;
    // The pool's threads came free: every command answered.
    for (auto& run : runs)
      EXPECT_EQ(run.wait_for(20s), std::future_status::ready) << c.what;
    // Runs asked for after the quit never start the tool.
    const Answer late = wenvara_test::invoke(*services, "wire_claude");
    EXPECT_FALSE(late.ok) << c.what;
    EXPECT_EQ(recorded_pids(leaders).size(), 3U) << c.what;
  }
}

}  // namespace
