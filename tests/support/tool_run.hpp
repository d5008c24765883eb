#pragma once

// Runs the built wenvara-invoke tool as a child process.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace wenvara_test {

struct ToolRun {
  int exit_code = -1;  // -1: killed or did not exit normally
  std::string out;
  std::string err;
};

// This process's environment with the tool's home and its daemon socket in
// `dir` (or at `socket`), so it never touches the user's own files or daemon.
// Each "NAME=value" of `extra` replaces that variable.
inline std::vector<std::string> tool_environment(const std::filesystem::path& dir,
                                                 const std::filesystem::path& socket,
                                                 const std::vector<std::string>& extra = {}) {
  std::vector<std::string> replaced = {"HOME=", "USERPROFILE="};
  for (const std::string& e : extra)
    replaced.push_back(e.substr(0, e.find('=') + 1));
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    bool drop = entry.starts_with("TOVRIK_");
    for (const std::string& name : replaced)
      drop = drop || entry.starts_with(name);
    if (!drop) env.emplace_back(entry);
  }
  env.push_back("HOME=" + dir.string());
  env.push_back("TOVRIK_VAULT_DIR=" + dir.string());
  env.push_back("TOVRIK_SOCKET=" + socket.string());
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// `words` as the null-ended array that exec and posix_spawn take; it points
// into `words`, which must outlive it.
inline std::vector<char*> c_strings(std::vector<std::string>& words) {
  std::vector<char*> strings;
  for (std::string& w : words)
    strings.push_back(w.data());
  strings.push_back(nullptr);
  return strings;
}

// Runs `program` with `args` in exactly the environment `env` and collects
// its exit code and both outputs.
inline ToolRun run_program(const std::string& program, std::vector<std::string> args,
                           std::vector<std::string> env) {
  using namespace std::chrono_literals;
  constexpr auto kRunTimeout = 20s;

  ToolRun run;
  int out_pipe[2];
  int err_pipe[2];
  EXPECT_EQ(pipe2(out_pipe, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(err_pipe, O_CLOEXEC), 0);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);

  args.insert(args.begin(), program);
  std::vector<char*> argv = c_strings(args);
  std::vector<char*> envp = c_strings(env);

  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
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
    ADD_FAILURE() << program << " did not finish within " << kRunTimeout.count() << " s";
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

#ifdef WENVARA_INVOKE_PATH
// Runs the built wenvara-invoke. Unless the test names a system bus, the tool
// gets one that does not exist: its presence prompt then finds no polkit
// authority on any machine, so gated commands answer the same everywhere.
inline ToolRun run_invoke(std::vector<std::string> args, std::vector<std::string> env) {
  if (std::ranges::none_of(
          env, [](const std::string& e) { return e.starts_with("DBUS_SYSTEM_BUS_ADDRESS="); })) {
    env.emplace_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/wenvara-test-system-bus");
  }
  return run_program(WENVARA_INVOKE_PATH, std::move(args), std::move(env));
}
#endif

}  // namespace wenvara_test
