#include "core/spawn.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "core/child_environment.hpp"
#include "core/child_process.hpp"

namespace wenvara_ui_lib::core {
namespace {

using Clock = std::chrono::steady_clock;

// How often a group that got SIGTERM is looked at again once its leader has ended.
constexpr std::chrono::milliseconds kGroupLookInterval{10};

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

// Close-on-exec at both ends; only our end reads without blocking (the
// child's end is a description of its own and stays blocking).
std::expected<Pipe, int> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errno);
  Pipe p{UniqueFd(fds[0]), UniqueFd(fds[1])};
  if (::fcntl(p.read.get(), F_SETFL, O_NONBLOCK) != 0) return std::unexpected(errno);
  return p;
}

LaunchOutcome decode(int status) {
  if (WIFSIGNALED(status)) return {LaunchOutcome::State::Signalled, WTERMSIG(status)};
  return {LaunchOutcome::State::Exited, WEXITSTATUS(status)};
}

void signal_group(pid_t pid, int signal) {
  ::kill(-pid, signal);
  ::kill(pid, signal);  // in case it left its group
}

// Whether a process of group `pgid` other than a zombie is still there, as
// /proc shows it; true when /proc cannot be read, so that the caller waits
// out its bound.
bool group_running(pid_t pgid) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return true;
  bool running = false;
  while (!running) {
    const dirent* entry = ::readdir(proc);
    if (entry == nullptr) break;
    const std::string_view name(entry->d_name);
    if (name.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const UniqueFd stat(
        ::openat(::dirfd(proc), fmt::format("{}/stat", name).c_str(), O_RDONLY | O_CLOEXEC));
    if (stat.get() < 0) continue;  // ended meanwhile
    char buf[512];
    const ssize_t n = ::read(stat.get(), buf, sizeof buf);
    if (n <= 0) continue;
    // "pid (comm) state ppid pgrp ..."; comm may hold anything, up to the last ')'.
    const std::string_view text(buf, static_cast<std::size_t>(n));
    const std::size_t close = text.rfind(')');
    if (close == std::string_view::npos || close + 2 >= text.size()) continue;
    const std::string_view rest = text.substr(close + 2);
    const char state = rest.front();
    const std::size_t ppid_end = rest.find(' ', 2);
    if (ppid_end == std::string_view::npos) continue;
    pid_t group = 0;
    const char* first = rest.data() + ppid_end + 1;
    const auto parsed = std::from_chars(first, rest.data() + rest.size(), group);
    running = parsed.ec == std::errc() && group == pgid && state != 'Z';
  }
  ::closedir(proc);
  return running;
}

// Reaps `pid` on a thread of its own whenever it ends, so it never lingers
// as a zombie and no caller waits for it.
void reap_in_background(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// What the forked child needs, all made before the fork: it allocates nothing.
struct ChildStart {
  const char* path;
  char* const* argv;
  char* const* envp;
  int out;  // -1: /dev/null for standard output and error
  int err;
  int gate_read;
  int gate_write;
  int status_read;
  int status_write;
};

// The forked child: a process group of its own, standard input from
// /dev/null, the captured or discarded output, no other descriptor of ours,
// the default action for every signal the program catches and for SIGPIPE,
// and a clean signal mask. It runs the program only once the parent has
// listed its group and said so through the gate; a parent gone before that
// closes the gate, and the child ends without running anything. Only
// async-signal-safe calls: other threads may hold locks at the fork.
[[noreturn]] void exec_child(const ChildStart& s) {
  const auto fail = [&s] {
    const int error = errno;
    (void)!::write(s.status_write, &error, sizeof error);
    ::_exit(127);
  };
  ::close(s.gate_write);
  ::close(s.status_read);
  if (::setpgid(0, 0) != 0) fail();
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int signo = 1; signo < NSIG; ++signo) {
    struct sigaction now {};
    if (::sigaction(signo, nullptr, &now) != 0) continue;
    if (signo == SIGPIPE || now.sa_handler != SIG_IGN) ::sigaction(signo, &defaults, nullptr);
  }
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) fail();
  const int out = s.out >= 0 ? s.out : null;
  const int err = s.err >= 0 ? s.err : null;
  // Moved above 0-2 first, so that no dup2 overwrites another's source.
  const int moved[] = {::fcntl(null, F_DUPFD_CLOEXEC, 3), ::fcntl(out, F_DUPFD_CLOEXEC, 3),
                       ::fcntl(err, F_DUPFD_CLOEXEC, 3)};
  for (int i = 0; i < 3; ++i) {
    if (moved[i] < 0 || ::dup2(moved[i], i) < 0) fail();
  }
  // Everything else of ours goes, the gate and the status pipe at the exec.
  const unsigned keep_low = static_cast<unsigned>(std::min(s.gate_read, s.status_write));
  const unsigned keep_high = static_cast<unsigned>(std::max(s.gate_read, s.status_write));
  if (keep_low > 3) ::close_range(3, keep_low - 1, 0);
  if (keep_high > keep_low + 1) ::close_range(keep_low + 1, keep_high - 1, 0);
  ::close_range(keep_high + 1, ~0U, 0);
  char go = 0;
  ssize_t n = 0;
  while ((n = ::read(s.gate_read, &go, 1)) < 0 && errno == EINTR) {
  }
  if (n != 1) ::_exit(127);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(s.path, s.argv, s.envp);
  fail();
  ::_exit(127);
}

}  // namespace

std::string default_search_path() {
  const std::size_t n = ::confstr(_CS_PATH, nullptr, 0);
  if (n == 0) return "/bin:/usr/bin";
  std::string value(n, '\0');
  ::confstr(_CS_PATH, value.data(), n);
  value.resize(n - 1);
  return value;
}

std::expected<std::filesystem::path, std::string> find_program(std::string_view name) {
  const char* path = std::getenv("PATH");
  auto found = find_in_path(name, path != nullptr ? std::string(path) : default_search_path());
  if (!found) return std::unexpected(std::string(std::strerror(ENOENT)));
  return *found;
}

std::expected<StartedChild, std::string> start_child(const std::filesystem::path& program,
                                                     std::span<const std::string> args,
                                                     ChildOutput output, RunGroupEntry* group) {
  StartedChild child;
  Pipe out;
  Pipe err;
  if (output == ChildOutput::Capture) {
    auto o = make_pipe();
    if (!o) return std::unexpected(std::string(std::strerror(o.error())));
    auto e = make_pipe();
    if (!e) return std::unexpected(std::string(std::strerror(e.error())));
    out = std::move(*o);
    err = std::move(*e);
  }
  // The gate holds the child back until its group is listed; the status
  // pipe closes with its exec, or brings the exec's errno.
  int gate[2];
  if (::pipe2(gate, O_CLOEXEC) != 0) return std::unexpected(std::string(std::strerror(errno)));
  const UniqueFd gate_read(gate[0]);
  UniqueFd gate_write(gate[1]);
  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) return std::unexpected(std::string(std::strerror(errno)));
  const UniqueFd status_read(status[0]);
  UniqueFd status_write(status[1]);

  std::string program_text = program.string();
  std::vector<std::string> owned{program_text};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp = child_environment();
  const ChildStart start{program_text.c_str(), argv.data(),       envp.data(),
                         out.write.get(),      err.write.get(),   gate_read.get(),
                         gate_write.get(),     status_read.get(), status_write.get()};

  // Every signal held off until the child has put its handlers back: no
  // handler of ours runs in it.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  child.pid = ::fork();
  if (child.pid == 0) exec_child(start);
  const int forked = errno;
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (child.pid < 0) return std::unexpected(std::string(std::strerror(forked)));
  // Its group exists from here on, whichever of the two sets it first.
  (void)::setpgid(child.pid, child.pid);
  status_write.reset();
  if (group != nullptr) group->started(child.pid);
  const char go = 1;
  (void)!::write(gate_write.get(), &go, 1);
  gate_write.reset();
  int error = 0;
  ssize_t n = 0;
  while ((n = ::read(status_read.get(), &error, sizeof error)) < 0 && errno == EINTR) {
  }
  if (n > 0) {
    // Left before the child is reaped, while its pid is still its own.
    if (group != nullptr) group->leave();
    while (::waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return std::unexpected(std::string(std::strerror(error != 0 ? error : ENOEXEC)));
  }
  // Only the child may hold the write ends, so its end is seen as end of file.
  child.out = std::move(out.read);
  child.err = std::move(err.read);
  return child;
}

ExitWatch::ExitWatch(pid_t pid, RunGroupEntry group)
    : pid_(pid),
      pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))),  // always close-on-exec
      group_(std::move(group)) {}

std::expected<bool, int> ExitWatch::ended() const {
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
      return info.si_pid != 0;
    }
    if (errno != EINTR) return std::unexpected(errno);
  }
}

std::expected<std::optional<int>, int> ExitWatch::reap() const {
  for (;;) {
    // Looked at before it is reaped: the group's entry goes while the
    // leader's pid, and so the group's id, cannot yet be another's.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    if (info.si_pid == 0) return std::nullopt;
    group_.leave();
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) return status;
    if (got == 0) return std::nullopt;
    if (errno != EINTR) return std::unexpected(errno);
  }
}

int ExitWatch::poll_timeout(Clock::time_point deadline) const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  const auto bounded = std::clamp<std::int64_t>(left.count(), 0, 60'000);
  // Without a process descriptor the end is only seen by looking again.
  return static_cast<int>(pidfd_.get() >= 0 ? bounded : std::min<std::int64_t>(bounded, 20));
}

std::expected<bool, int> ExitWatch::wait_ended_until(Clock::time_point deadline) const {
  for (;;) {
    auto ended = this->ended();
    if (!ended || *ended) return ended;
    if (Clock::now() >= deadline) return false;
    pollfd p{pidfd_.get(), POLLIN, 0};
    ::poll(&p, 1, poll_timeout(deadline));
  }
}

std::expected<std::optional<int>, int> ExitWatch::wait_until(Clock::time_point deadline) const {
  for (;;) {
    auto ended = reap();
    if (!ended || *ended) return ended;
    if (Clock::now() >= deadline) return std::nullopt;
    pollfd p{pidfd_.get(), POLLIN, 0};
    ::poll(&p, 1, poll_timeout(deadline));
  }
}

bool reap_or_hand_off(const ExitWatch& watch, std::chrono::milliseconds bound) {
  auto ended = watch.wait_until(Clock::now() + bound);
  // A failed wait leaves nothing that could still be reaped.
  if (!ended || *ended) return true;
  watch.leave_group();
  reap_in_background(watch.pid());
  return false;
}

void end_group(const ExitWatch& watch, std::chrono::milliseconds grace) {
  const pid_t pid = watch.pid();
  if (grace > std::chrono::milliseconds::zero()) {
    const Clock::time_point deadline = Clock::now() + grace;
    signal_group(pid, SIGTERM);
    // The leader is not reaped before the SIGKILL: while it is there, even as
    // a zombie, its pid and so the group's id are ours, and the group keeps
    // its entry among the run groups for a handler that ends the program.
    const auto ended = watch.wait_ended_until(deadline);
    if (!ended) {
      // The leader was reaped behind our back (SIGCHLD ignored): nothing to
      // reap, but the group may hold more, and while it holds any its id
      // cannot be another's.
      while (Clock::now() < deadline && group_running(pid)) {
        std::this_thread::sleep_for(kGroupLookInterval);
      }
      if (group_running(pid)) ::kill(-pid, SIGKILL);
      return;
    }
    if (*ended) {
      // What else the group holds may end on SIGTERM too, within the grace.
      while (Clock::now() < deadline && group_running(pid)) {
        std::this_thread::sleep_for(kGroupLookInterval);
      }
    }
  }
  signal_group(pid, SIGKILL);
  (void)reap_or_hand_off(watch, kKilledReapBound);
}

std::string wait_failure(int error) {
  return fmt::format("could not wait for it: {}", std::strerror(error));
}

std::expected<LaunchOutcome, std::string> spawn_and_wait(const std::filesystem::path& program,
                                                         std::span<const std::string> args,
                                                         std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  auto child = start_child(program, args, ChildOutput::Discard);
  if (!child) return std::unexpected(std::move(child.error()));
  const pid_t pid = child->pid;
  auto ended = ExitWatch(pid).wait_until(deadline);
  if (!ended) return std::unexpected(wait_failure(ended.error()));
  if (*ended) return decode(**ended);

  // Still running: reap it when it ends so it never lingers as a zombie.
  reap_in_background(pid);
  return LaunchOutcome{LaunchOutcome::State::Running, 0};
}

}  // namespace wenvara_ui_lib::core
