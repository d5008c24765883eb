#include "core/spawn.hpp"

#include "core/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ranges>
#include <thread>
#include <vector>

#include "core/child_process.hpp"

extern char** environ;

namespace wenvara_ui_lib::core {
namespace {

using Clock = std::chrono::steady_clock;

std::string default_search_path() {
  const std::size_t n = ::confstr(_CS_PATH, nullptr, 0);
  if (n == 0) return "/bin:/usr/bin";
  std::string value(n, '\0');
  ::confstr(_CS_PATH, value.data(), n);
  value.resize(n - 1);
  return value;
}

// Owns the file actions and attributes of one start.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

LaunchOutcome decode(int status) {
  if (WIFSIGNALED(status)) return {LaunchOutcome::State::Signalled, WTERMSIG(status)};
  return {LaunchOutcome::State::Exited, WEXITSTATUS(status)};
}

// Waits for `pid` to end within `deadline`; the status when it did.
std::optional<int> wait_until(pid_t pid, Clock::time_point deadline) {
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      if (pidfd >= 0) ::close(pidfd);
      return status;
    }
    if (got < 0 && errno != EINTR) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(left.count()));
    } else {
      // Kernels without process descriptors: look again shortly.
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(20)));
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  return std::nullopt;
}

}  // namespace

std::expected<std::filesystem::path, std::string> find_program(std::string_view name) {
  const char* path = std::getenv("PATH");
  auto found = find_in_path(name, path != nullptr ? std::string(path) : default_search_path());
  if (!found) return std::unexpected(std::string(std::strerror(ENOENT)));
  return *found;
}

std::expected<LaunchOutcome, std::string> spawn_and_wait(const std::filesystem::path& program,
                                                         std::span<const std::string> args,
                                                         std::chrono::milliseconds bound) {
  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
  // Our worker threads may block signals or ignore SIGPIPE; the child starts clean.
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string program_text = program.string();
  std::vector<std::string> owned{program_text};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const Clock::time_point deadline = Clock::now() + bound;
  if (int rc = ::posix_spawn(&pid, program_text.c_str(), &setup.actions, &setup.attr, argv.data(),
                             environ);
      rc != 0) {
    return std::unexpected(std::string(std::strerror(rc)));
  }
  if (auto status = wait_until(pid, deadline)) return decode(*status);

  // Still running: a launcher that became the program itself. Reap it when it
  // ends so it never lingers as a zombie.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return LaunchOutcome{LaunchOutcome::State::Running, 0};
}

}  // namespace wenvara_ui_lib::core
