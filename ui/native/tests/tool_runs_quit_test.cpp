// Quitting while tool runs are in progress: each run's child and every
// process of its group end, the child is reaped, and the commands waiting on
// them answer; no later run starts. The program's quit ends the runs and
// leaves without joining the pool; tearing the services down ends them too;
// a request to end sent to wenvara-invoke ends them before it ends the tool.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "command_invoke.hpp"
#include "env_guard.hpp"
#include "process_group.hpp"
#include "temp_dir.hpp"
#include "temp_home.hpp"
#include "tool_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using wenvara_test::Answer;
using wenvara_ui_lib::core::Services;

using wenvara_test::group_gone;
using wenvara_test::recorded_pids;

// A stand-in tool that never ends, with a child of its own in its group
// (one that ignores SIGTERM when `child_ignores_term`); it writes its pid to
// `leaders` once it has started that child.
fs::path write_endless_tool(const fs::path& dir, const fs::path& leaders,
                            bool child_ignores_term = false) {
  const fs::path tool = dir / "bin" / "tovrik";
  const std::string child =
      child_ignores_term ? "(trap '' TERM; exec /bin/sleep 600) &" : "/bin/sleep 600 &";
  wenvara_test::write_text(
      tool, "#!/bin/sh\n" + child + "\necho $$ >> '" + leaders.string() + "'\nwait\n");
  ::chmod(tool.c_str(), 0755);
  return tool;
}

TEST(QuitWithToolRuns, NoProcessOfARunsGroupRemains) {
  struct Case {
    const char* what;
    std::function<void(std::optional<Services>&)> quit;
    bool answers;             // the commands still answer afterwards
    bool child_ignores_term;  // the tool ends on SIGTERM, its child does not
  };
  const auto quit = [](std::optional<Services>& svc) { svc->runtime.end_child_runs(); };
  const std::vector<Case> cases = {
      {"the program's quit", quit, true, false},
      {"the program's quit, with a child that ignores SIGTERM", quit, true, true},
      {"the services torn down", [](auto& svc) { svc.reset(); }, false, false},
  };
  for (const Case& c : cases) {
    wenvara_test::TempDir dir;
    const fs::path leaders = dir.path() / "leaders";
    const fs::path tool = write_endless_tool(dir.path(), leaders, c.child_ignores_term);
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

// Starts wenvara-invoke with `args` in `env`, with the default action for
// every signal it is sent, whatever this process ignores.
pid_t start_invoke(std::vector<std::string> args, std::vector<std::string> env) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signo : {SIGTERM, SIGINT, SIGHUP})
    sigaddset(&defaults, signo);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  args.insert(args.begin(), WENVARA_INVOKE_PATH);
  std::vector<char*> argv = wenvara_test::c_strings(args);
  std::vector<char*> envp = wenvara_test::c_strings(env);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  EXPECT_EQ(spawned, 0) << std::strerror(spawned);
  return spawned == 0 ? pid : -1;
}

// The wait status of `pid` once it has ended, or none within `bound`.
std::optional<int> wait_status(pid_t pid, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  do {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

TEST(QuitWithToolRuns, AnEndSignalToTheHeadlessToolEndsItsRunsFirst) {
  struct Case {
    int signo;
    bool child_ignores_term;
  };
  const Case cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}};
  for (const auto [signo, child_ignores_term] : cases) {
    SCOPED_TRACE(testing::Message()
                 << strsignal(signo) << (child_ignores_term ? ", a child ignores SIGTERM" : ""));
    wenvara_test::TempDir dir;
    const fs::path leaders = dir.path() / "leaders";
    const fs::path tool = write_endless_tool(dir.path(), leaders, child_ignores_term);
    const pid_t invoke = start_invoke(
        {"run_doctor"}, wenvara_test::tool_environment(dir.path(), dir.path() / "no-daemon.sock",
                                                       {"PATH=" + tool.parent_path().string(),
                                                        "LOCALAPPDATA=", "ProgramFiles="}));
    ASSERT_GT(invoke, 0);
    for (int i = 0; i < 400 && recorded_pids(leaders).empty(); ++i)
      std::this_thread::sleep_for(50ms);
    const std::vector<int> started = recorded_pids(leaders);
    ASSERT_EQ(started.size(), 1U) << "the tool did not start";

    ::kill(invoke, signo);
    const std::optional<int> status = wait_status(invoke, 20s);
    if (!status) ::kill(invoke, SIGKILL);
    ASSERT_TRUE(status) << "wenvara-invoke did not end";
    // Ended by the signal, as before it was caught, but with nothing left.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signo) << "wait status " << *status;
    EXPECT_TRUE(group_gone(started[0])) << "group " << started[0] << " outlived wenvara-invoke";
    ::kill(-started[0], SIGKILL);  // whatever a failure left
  }
}

}  // namespace
