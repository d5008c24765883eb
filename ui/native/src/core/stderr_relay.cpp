#include "core/stderr_relay.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>

namespace wenvara_ui_lib::core {

namespace {

// The relay's read end; -1 while there is no relay.
std::atomic<int> g_relay_from{-1};
// Set from the moment the relay sees data until it has passed it on, so a
// drain never takes an emptied pipe for a finished copy.
std::atomic<bool> g_copying{false};

// Room for a burst of lines while the real standard error is slow; the
// system may give less.
constexpr int kPipeBytes = 1 << 20;

void write_all(int to, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(to, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A terminal that hung up or a reader that left: the rest is dropped.
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

[[noreturn]] void copy_out(int from, int to) {
  std::array<char, 16384> buf{};
  for (;;) {
    pollfd ready{from, POLLIN, 0};
    if (::poll(&ready, 1, -1) <= 0) continue;
    g_copying.store(true);
    const ssize_t n = ::read(from, buf.data(), buf.size());
    if (n > 0) write_all(to, buf.data(), static_cast<std::size_t>(n));
    g_copying.store(false);
  }
}

bool takes_every_write(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return true;  // closed: nothing to relay to
  return S_ISREG(st.st_mode) || (S_ISCHR(st.st_mode) && ::isatty(fd) == 0);
}

}  // namespace

void relay_stderr() noexcept {
  if (g_relay_from.load() >= 0 || takes_every_write(STDERR_FILENO)) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (real < 0 || ::fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0) {
    if (real >= 0) ::close(real);
    ::close(ends[0]);
    ::close(ends[1]);
    return;
  }
  (void)::fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);
  // Every signal blocked on the relay's thread: handlers run elsewhere, and a
  // write to a reader that left fails with EPIPE instead of raising SIGPIPE.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  bool started = false;
  try {
    std::thread([from = ends[0], real] { copy_out(from, real); }).detach();
    started = true;
  } catch (...) {
    // No thread: standard error stays as it was.
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!started) {
    ::close(real);
    ::close(ends[0]);
    ::close(ends[1]);
    return;
  }
  std::fflush(stderr);
  // dup2 leaves descriptor 2 inheritable, for the helper processes.
  ::dup2(ends[1], STDERR_FILENO);
  ::close(ends[1]);
  g_relay_from.store(ends[0]);
}

void drain_stderr(std::chrono::milliseconds bound) noexcept {
  const int from = g_relay_from.load();
  if (from < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    int queued = 0;
    if (::ioctl(from, FIONREAD, &queued) != 0) return;
    if (queued == 0 && !g_copying.load()) return;
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace wenvara_ui_lib::core
