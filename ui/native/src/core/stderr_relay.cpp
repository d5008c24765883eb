#include "core/stderr_relay.hpp"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "core/run_groups.hpp"
#include "core/stderr_print.hpp"
#include "core/stderr_relay_link.hpp"
#include "core/stderr_relay_process.hpp"

namespace wenvara_ui_lib::core {

namespace {

namespace link = stderr_link;

// Room for a burst of lines while the relay is not yet scheduled; the
// system may give less.
constexpr int kPipeBytes = 1 << 20;
// How long the program's ends wait for the relay, all together.
constexpr std::int64_t kDeliverNs = 2'000'000'000;
constexpr int kDeliverLookMs = 50;
constexpr std::size_t kWatchStack = 64 * 1024;
// How many relays may take the place of one that ended, one after another:
// a helper that keeps dying at once is not run again without end.
constexpr int kReplacements = 16;

// Set once before `g_started`, read by the ends, signal handlers included.
pid_t g_relay = -1;
int g_requests = -1;          // write end, non-blocking
int g_answers = -1;           // read end, non-blocking; hangs up once the relay ends
bool g_relaying = false;      // descriptor 2 goes through the relay
int g_real_stderr = -1;       // the description descriptor 2 had at start
struct stat g_relay_pipe {};  // the pipe put on descriptor 2 in its place
link::Shared* g_shared = nullptr;
// For a relay that takes the place of one that ended: the page's memfd, the
// helper and its limits.
int g_shared_fd = -1;
const std::string* g_helper = nullptr;
RelayLimits g_limits;
std::atomic<bool> g_started{false};
std::atomic<bool> g_relay_gone{false};
// When the ends stop waiting: set by the first.
std::atomic<std::int64_t> g_deliver_deadline{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

bool is_journal_stream(int fd) {
  sockaddr_un peer{};
  socklen_t size = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
  if (peer.sun_family != AF_UNIX) return false;
  const std::string_view path(peer.sun_path, strnlen(peer.sun_path, sizeof peer.sun_path));
  return path.starts_with("/run/systemd/journal/");
}

bool needs_relay(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;  // closed: nothing to relay to
  if (S_ISREG(st.st_mode)) return false;
  if (S_ISCHR(st.st_mode)) return ::isatty(fd) != 0;
  if (S_ISSOCK(st.st_mode)) return !is_journal_stream(fd);
  return true;
}

// The helper beside this program's executable; its bare name when the
// executable's own path is unknown.
std::string helper_path() {
  std::array<char, PATH_MAX> self{};
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  std::string path(self.data(), static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return link::kHelperName;
  path.replace(slash + 1, std::string::npos, link::kHelperName);
  return path;
}

std::int64_t monotonic_ns() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

struct Pipe {
  int read = -1;
  int write = -1;
};

void close_all(std::initializer_list<int> fds) {
  for (const int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
}

// The forked child becomes the relay. A thread may exist at the fork (a
// constructor of the web engine's library starts one before main), so the
// child makes only async-signal-safe calls until exec. If exec fails, its
// errno goes to `status`, which otherwise closes with the exec.
[[noreturn]] void exec_relay(char* const argv[], const std::array<int, link::kCount>& fds,
                             int status) {
  const auto fail = [&status] {
    const int error = errno;
    (void)!::write(status, &error, sizeof error);
    ::_exit(127);
  };
  // However the program dies, a relay stopped meanwhile goes on to deliver
  // its last lines and end.
  ::prctl(PR_SET_PDEATHSIG, SIGCONT);
  // Out of the program's process group, so that what is sent to the
  // program's whole job (`kill -9 %1`, a timeout's signal) leaves the guard
  // of its tool runs in place.
  if (::setpgid(0, 0) != 0) fail();
  // Kept through exec, so that no request to end takes the relay before it
  // ignores them itself; nor does the terminal stop it for writing from
  // outside its foreground group (the relay stops the program's job itself
  // where a member of it would have been).
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int signo : {SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGPIPE, SIGTTOU}) {
    ::sigaction(signo, &ignore, nullptr);
  }
  // Each moved above the numbers the helper takes first and the status,
  // which goes right after them, then into place; nothing else of the
  // program's goes with it.
  constexpr int kStatus = link::kData + link::kCount;
  std::array<int, link::kCount> moved{};
  for (std::size_t i = 0; i < fds.size(); ++i) {
    moved[i] = ::fcntl(fds[i], F_DUPFD_CLOEXEC, kStatus + 1);
    if (moved[i] < 0) fail();
  }
  if (status != kStatus) {
    if (::dup3(status, kStatus, O_CLOEXEC) < 0) fail();
    status = kStatus;
  }
  for (std::size_t i = 0; i < moved.size(); ++i) {
    if (::dup2(moved[i], link::kData + static_cast<int>(i)) < 0) fail();
  }
  ::close_range(kStatus + 1, ~0U, 0);
  ::execve(argv[0], argv, environ);
  fail();
  ::_exit(127);
}

// Runs the helper; 0 once it runs, else why it could not.
int start_helper(const std::string& helper, const RelayLimits& limits,
                 const std::array<int, link::kCount>& fds, pid_t& relay) {
  std::array<std::string, 3> args = relay_args(limits);
  std::string path = helper;
  char* argv[] = {path.data(), args[0].data(), args[1].data(), args[2].data(), nullptr};
  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) return errno;
  relay = ::fork();
  if (relay == 0) exec_relay(argv, fds, status[1]);
  const int forked = errno;
  ::close(status[1]);
  if (relay < 0) {
    ::close(status[0]);
    return forked;
  }
  int error = 0;
  ssize_t n = 0;
  while ((n = ::read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(status[0]);
  if (n <= 0) return 0;  // closed by the exec
  while (::waitpid(relay, nullptr, 0) < 0 && errno == EINTR) {
  }
  relay = -1;
  return error != 0 ? error : ENOEXEC;
}

// Waits until the relay whose answers come through `answers` has ended.
void wait_hang_up(int answers) {
  pollfd hang_up{answers, 0, 0};
  while (::poll(&hang_up, 1, -1) <= 0 || (hang_up.revents & (POLLHUP | POLLERR)) == 0) {
    if (hang_up.revents & POLLNVAL) return;
  }
}

// Runs a relay that guards the tool runs in place of one that ended, and
// relays nothing: standard error is the real one again. Its pid, and in
// `answers` the end that hangs up when it ends; -1 when it could not run.
// The pipes' ends the program keeps are held until the process ends: the
// relay's input and the program's end close with it.
pid_t start_guard(int& answers) {
  std::array<Pipe, 4> pipes{};  // data, program, requests, answers
  for (Pipe& p : pipes) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) p = {ends[0], ends[1]};
  }
  auto& [data, program, requests, reply] = pipes;
  bool ready = true;
  for (const Pipe& p : pipes)
    ready = ready && p.read >= 0;
  pid_t relay = -1;
  if (ready && start_helper(*g_helper, g_limits,
                            {data.read, program.read, requests.read, g_shared_fd, reply.write},
                            relay) == 0) {
    close_all({data.read, program.read, requests.read, reply.write});
    answers = reply.read;
    return relay;
  }
  for (const Pipe& p : pipes)
    close_all({p.read, p.write});
  return -1;
}

// Puts the real standard error back once the relay has ended, and reaps it;
// then runs another in its place, so that the tool runs stay guarded
// however the program dies later.
void* watch_relay(void*) {
  wait_hang_up(g_answers);
  g_relay_gone.store(true);
  // Only in place of the relay's pipe: whatever else was put there stays.
  struct stat now {};
  if (::fstat(STDERR_FILENO, &now) == 0 && now.st_dev == g_relay_pipe.st_dev &&
      now.st_ino == g_relay_pipe.st_ino) {
    ::dup2(g_real_stderr, STDERR_FILENO);
  }
  pid_t relay = g_relay;
  for (int replaced = 0;; ++replaced) {
    while (relay > 0 && ::waitpid(relay, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (replaced == kReplacements || g_helper == nullptr) return nullptr;
    int answers = -1;
    relay = start_guard(answers);
    if (relay < 0) return nullptr;
    wait_hang_up(answers);
    ::close(answers);
  }
}

void start_watch() {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return;
  pthread_attr_setstacksize(&attr, kWatchStack);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  if (pthread_create(&thread, &attr, &watch_relay, nullptr) == 0) {
    pthread_setname_np(thread, "stderr-watch");
  }
  pthread_attr_destroy(&attr);
}

// exit() from anywhere, GTK's and GLib's included.
void deliver_at_exit() {
  deliver_stderr();
}

}  // namespace

void relay_stderr() noexcept {
  static bool tried = false;
  if (tried) return;
  tried = true;
  // Where standard error needs none, the helper runs all the same, as the
  // guard that ends the tool runs once the program has gone, and relays
  // nothing.
  const bool relaying = needs_relay(STDERR_FILENO);
  try {
    relay_stderr_through(helper_path(), RelayLimits{}, relaying);
  } catch (...) {
    // Out of memory for the helper's path: standard error stays as it was.
  }
}

void relay_stderr_through(const std::string& helper, const RelayLimits& limits,
                          bool relaying) noexcept {
  if (g_started.load()) return;
  std::array<Pipe, 4> pipes{};  // data, program, requests, answers
  for (Pipe& p : pipes) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) p = {ends[0], ends[1]};
  }
  auto& [data, program, requests, answers] = pipes;
  const int shared = ::memfd_create(link::kHelperName, MFD_CLOEXEC);
  void* page = MAP_FAILED;
  if (shared >= 0 && ::ftruncate(shared, sizeof(link::Shared)) == 0) {
    page = ::mmap(nullptr, sizeof(link::Shared), PROT_READ | PROT_WRITE, MAP_SHARED, shared, 0);
  }
  const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const auto give_up = [&] {
    for (const Pipe& p : pipes)
      close_all({p.read, p.write});
    close_all({shared, real});
    if (page != MAP_FAILED) ::munmap(page, sizeof(link::Shared));
  };
  bool ready = page != MAP_FAILED && real >= 0;
  for (const Pipe& p : pipes)
    ready = ready && p.read >= 0;
  if (!ready) return give_up();
  g_shared = new (page) link::Shared;

  g_shared->program_group.store(::getpgrp());
  (void)::fcntl(data.write, F_SETPIPE_SZ, kPipeBytes);
  std::fflush(stderr);
  pid_t relay = -1;
  const int cannot_run = start_helper(
      helper, limits, {data.read, program.read, requests.read, shared, answers.write}, relay);
  if (cannot_run != 0 && !relaying) {
    // Nothing to relay and no helper to guard the tool runs: standard error
    // stays as it was.
    g_shared = nullptr;
    return give_up();
  }
  ::close(program.read);
  for (const int fd : {data.write, requests.write, answers.read}) {
    (void)::fcntl(fd, F_SETFL, O_NONBLOCK);
  }
  if (cannot_run == 0) {
    // Runs start only after this, from the event loop.
    share_run_groups(g_shared->run_groups);
    close_all({data.read, requests.read, answers.write});
    g_shared_fd = shared;
    try {
      g_helper = new std::string(helper);
      g_limits = limits;
    } catch (...) {
      // Out of memory for the path: a relay that ends is not replaced.
    }
  } else {
    close_all({program.write, shared});
    for (const int fd : {data.read, requests.read, answers.write}) {
      (void)::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    // Without its helper the relay is a thread of the program: no write
    // waits for the reader still, but what it holds is lost if the program
    // ends abruptly.
    relay_in_thread({data.read, -1, requests.read, answers.write, real, g_shared}, limits);
  }
  g_relay = relay;
  g_requests = requests.write;
  g_answers = answers.read;
  g_real_stderr = real;
  ::fstat(data.write, &g_relay_pipe);
  // dup2 leaves descriptor 2 inheritable, for the helper processes. The
  // program pipe's write end is held until the process ends, and so is the
  // data pipe's of a relay that relays nothing: its input ends with the
  // program.
  if (relaying) {
    ::dup2(data.write, STDERR_FILENO);
    ::close(data.write);
  }
  g_relaying = relaying;
  g_started.store(true);
  start_watch();
  std::atexit(&deliver_at_exit);
  if (cannot_run != 0) {
    try {
      write_stderr("wenvara: cannot run " + helper + " (" +
                   std::error_code(cannot_run, std::generic_category()).message() +
                   "): standard error goes through a thread of the program instead, and what it "
                   "holds is lost if the program ends abruptly\n");
    } catch (...) {
      // Out of memory for the line: it is dropped like an unwritable one.
    }
  }
}

void deliver_stderr() noexcept {
  if (!g_started.load() || !g_relaying || g_relay_gone.load()) return;
  const int saved_errno = errno;
  // A relay someone stopped could deliver nothing.
  if (g_relay > 0) ::kill(g_relay, SIGCONT);
  const std::uint64_t ticket = g_shared->requested.fetch_add(1) + 1;
  const char byte = 1;
  // A full pipe already wakes the relay.
  while (::write(g_requests, &byte, 1) < 0 && errno == EINTR) {
  }
  std::int64_t deadline = 0;
  if (g_deliver_deadline.compare_exchange_strong(deadline, monotonic_ns() + kDeliverNs)) {
    deadline = g_deliver_deadline.load();
  }
  for (;;) {
    if (g_shared->delivered.load() >= ticket) break;
    const std::int64_t left_ms = (deadline - monotonic_ns()) / 1'000'000;
    if (left_ms <= 0) break;
    // Another end may take the answer meant for this one: look again soon.
    pollfd answer{g_answers, POLLIN, 0};
    if (::poll(&answer, 1, static_cast<int>(std::min<std::int64_t>(left_ms, kDeliverLookMs))) <= 0)
      continue;
    std::array<char, 64> drained{};
    while (::read(g_answers, drained.data(), drained.size()) > 0) {
    }
    if (answer.revents & (POLLHUP | POLLERR | POLLNVAL)) break;  // the relay has ended
  }
  errno = saved_errno;
}

}  // namespace wenvara_ui_lib::core
