// Runs the built wenvara-invoke tool as a child process.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/dispatcher.hpp"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr auto kRunTimeout = 20s;
constexpr const char* kUsageLine =
    "usage: wenvara-invoke [--window main|popover|quick-access] COMMAND [ARGS_JSON]\n";

struct ToolRun {
  int exit_code = -1;  // -1: killed or did not exit normally
  std::string out;
  std::string err;
};

// A private settings directory and home, so nothing reads or writes the
// user's own files.
class WenvaraInvoke : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "wenvara-inv-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view entry(*e);
      if (entry.starts_with("TOVRIK_") || entry.starts_with("HOME=") ||
          entry.starts_with("USERPROFILE=")) {
        continue;
      }
      env.emplace_back(entry);
    }
    env.push_back("HOME=" + dir_.string());
    env.push_back("TOVRIK_VAULT_DIR=" + dir_.string());
    env.push_back("TOVRIK_SOCKET=" + (dir_ / "no-daemon.sock").string());
    return env;
  }

  ToolRun invoke(std::vector<std::string> args) const {
    ToolRun run;
    int out_pipe[2];
    int err_pipe[2];
    EXPECT_EQ(pipe2(out_pipe, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(err_pipe, O_CLOEXEC), 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);

    args.insert(args.begin(), WENVARA_INVOKE_PATH);
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment();
    std::vector<char*> envp;
    for (std::string& e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, WENVARA_INVOKE_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawned != 0) {
      ADD_FAILURE() << "posix_spawn: " << std::strerror(spawned);
      close(out_pipe[0]);
      close(err_pipe[0]);
      return run;
    }

    // Both pipes are drained together, so neither can fill up and stall the tool.
    std::array<pollfd, 2> fds{pollfd{out_pipe[0], POLLIN, 0}, pollfd{err_pipe[0], POLLIN, 0}};
    std::array<std::string*, 2> sinks{&run.out, &run.err};
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    int open_pipes = 2;
    bool timed_out = false;
    while (open_pipes > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left <= 0ms) {
        timed_out = true;
        break;
      }
      const int ready = poll(fds.data(), fds.size(), static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) break;
      for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buf[4096];
        const ssize_t n = read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          sinks[i]->append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          close(fds[i].fd);
          fds[i].fd = -1;
          --open_pipes;
        }
      }
    }
    for (const pollfd& p : fds) {
      if (p.fd >= 0) close(p.fd);
    }
    if (timed_out) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << "wenvara-invoke did not finish within " << kRunTimeout.count() << " s";
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    return run;
  }

  std::filesystem::path dir_;
};

TEST_F(WenvaraInvoke, UnknownCommandPrintsTheNotFoundValue) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  const Case cases[] = {
      {{"nope"}, "\"Command nope not found\"\n"},
      {{"--window", "popover", "nope", R"({"name":"x"})"}, "\"Command nope not found\"\n"},
      {{""}, "\"Command  not found\"\n"},
      {{"Get_User_Config"}, "\"Command Get_User_Config not found\"\n"},
      {{"say \"hi\""}, "\"Command say \\\"hi\\\" not found\"\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = invoke(c.args);
    EXPECT_EQ(run.exit_code, 1) << c.args[0];
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(WenvaraInvoke, UsageErrors) {
  const std::vector<std::string> cases[] = {
      {},
      {"--window"},
      {"--window", "main"},
      {"--window", "side", "nope"},
      {"--window", "Main", "nope"},
      {"--frob", "nope"},
      {"nope", "--window", "main"},
      {"nope", "{"},
      {"nope", R"({"a":1} x)"},
      {"nope", "{}", "{}"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const std::string& a : args)
      shown += "[" + a + "]";
    const ToolRun run = invoke(args);
    EXPECT_EQ(run.exit_code, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_TRUE(run.err.starts_with("wenvara-invoke: ")) << shown << run.err;
    EXPECT_TRUE(run.err.ends_with(kUsageLine)) << shown << run.err;
  }
}

// Needs the settings commands in the command table.
TEST_F(WenvaraInvoke, SyncCommandPrintsItsResult) {
  if (wenvara_ui_lib::bridge::find_command("get_user_config") == nullptr) {
    GTEST_SKIP() << "get_user_config is not in the command table";
  }
  constexpr const char* defaults =
      R"({"screen_record_block":false,"idle_lock_secs":900,"otp_live_window_secs":90,"breach_check_enabled":false})"
      "\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"get_user_config"},
                                               {"--window", "quick-access", "get_user_config"},
                                               {"get_user_config", R"({"ignored":[1]})"}}) {
    const ToolRun run = invoke(args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, defaults);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(WenvaraInvoke, ArgumentErrorPrintsItAsAJsonString) {
  if (wenvara_ui_lib::bridge::find_command("set_idle_lock_timeout") == nullptr) {
    GTEST_SKIP() << "set_idle_lock_timeout is not in the command table";
  }
  const ToolRun run = invoke({"set_idle_lock_timeout", R"({"seconds":-1})"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out,
            "\"invalid args `seconds` for command `set_idle_lock_timeout`: invalid value: "
            "integer `-1`, expected u32\"\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config.json"));
}

// Headless, a window command finds no window and still answers.
TEST_F(WenvaraInvoke, WindowCommandWithoutShell) {
  if (wenvara_ui_lib::bridge::find_command("popover_hide") == nullptr) {
    GTEST_SKIP() << "popover_hide is not in the command table";
  }
  const ToolRun run = invoke({"--window", "popover", "popover_hide"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "null\n");
}

}  // namespace
