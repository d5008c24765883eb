#include "core/stderr_relay.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace wenvara_ui_lib::core {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Room for a burst of lines while the relay is not yet scheduled; the
// system may give less.
constexpr int kPipeBytes = 1 << 20;
// What the relay holds for a slow reader before it stops taking more.
constexpr std::size_t kBacklogBytes = std::size_t{8} << 20;
// A reader that has taken nothing for this long has stopped reading.
constexpr milliseconds kStall{5000};
// How long the web engine's helpers may still write once the program has
// gone; they end with it.
constexpr milliseconds kAfterProgram{2000};
constexpr std::size_t kChunk = 65536;

// What the relay holds, shared by its reading thread and its writing one.
struct Backlog {
  std::mutex mutex;
  std::condition_variable changed;
  // What waits for the reader: `bytes` from `head` on. Taken off the front
  // by moving `head`, and compacted now and then, so that a large backlog is
  // not moved for every write.
  std::string bytes;
  std::size_t head = 0;
  // Bumped whenever the backlog is dropped, so a write in progress does not
  // take its chunk off what came after.
  unsigned generation = 0;
  bool writing = false;
  // The reader stalled: what comes is dropped until it takes again.
  bool dropping = false;
  // The real standard error failed (a hung-up terminal, a reader that left).
  bool reader_gone = false;
  // When the reader last took something, or when there was something for it
  // again after nothing.
  Clock::time_point progress = Clock::now();

  [[nodiscard]] std::size_t pending() const { return bytes.size() - head; }
  [[nodiscard]] bool delivered() const { return pending() == 0 && !writing; }
  [[nodiscard]] bool stalled(Clock::time_point now) const {
    return !delivered() && now - progress >= kStall;
  }
  void drop() {
    std::string().swap(bytes);
    head = 0;
    ++generation;
  }
  void take(std::size_t n) {
    head += n;
    if (head * 2 < bytes.size()) return;
    bytes.erase(0, head);
    head = 0;
    // A burst's room goes back once it is delivered.
    if (bytes.empty() && bytes.capacity() > kChunk) bytes.shrink_to_fit();
  }
};

// Writes `chunk` with plain blocking writes as far as the reader takes it;
// a description someone else made non-blocking is waited on. -1 when the
// reader is gone.
ssize_t write_some(int to, std::string_view chunk) {
  for (;;) {
    const ssize_t n = ::write(to, chunk.data(), chunk.size());
    if (n > 0) return n;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd out{to, POLLOUT, 0};
      ::poll(&out, 1, 100);
      continue;
    }
    return -1;
  }
}

[[noreturn]] void write_out(Backlog& backlog, int to) {
  std::string chunk;
  std::unique_lock lock(backlog.mutex);
  for (;;) {
    backlog.changed.wait(lock, [&] { return backlog.pending() > 0; });
    chunk.assign(backlog.bytes, backlog.head, std::min(backlog.pending(), kChunk));
    const unsigned generation = backlog.generation;
    backlog.writing = true;
    lock.unlock();
    const ssize_t n = write_some(to, chunk);
    lock.lock();
    backlog.writing = false;
    if (n < 0) {
      backlog.reader_gone = true;
      backlog.drop();
    } else {
      backlog.progress = Clock::now();
      backlog.dropping = false;
      if (generation == backlog.generation) backlog.take(static_cast<std::size_t>(n));
    }
    backlog.changed.notify_all();
  }
}

// Closes every descriptor above 2 but `keep_a` and `keep_b`: the relay
// holds nothing of the program's or the launcher's.
void close_others(int keep_a, int keep_b) {
  const int low = std::min(keep_a, keep_b);
  const int high = std::max(keep_a, keep_b);
  if (low > 3) ::close_range(3, static_cast<unsigned>(low - 1), 0);
  if (high > low + 1)
    ::close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0);
  ::close_range(static_cast<unsigned>(high + 1), ~0U, 0);
}

int poll_timeout(const Backlog& backlog, bool room, std::optional<Clock::time_point> gone,
                 Clock::time_point now) {
  if (gone) {
    const auto left = std::chrono::ceil<milliseconds>(*gone + kAfterProgram - now);
    return static_cast<int>(std::max<milliseconds::rep>(left.count(), 0));
  }
  if (!room) return 100;
  // Looks again in time to see the reader stall.
  return backlog.delivered() ? -1 : static_cast<int>(kStall.count());
}

// The relay process: copies from `from` to descriptor 2 until every write
// end is closed, or until a while after the program (`life` ends with it)
// has gone, then delivers what it holds and ends.
[[noreturn]] void relay_main(int from, int life) {
  ::prctl(PR_SET_NAME, "wenvara-stderr");
  close_others(from, life);
  // A launcher waiting for the end of standard output waits on the
  // program, not on the relay.
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
  }
  (void)!::chdir("/");
  // The terminal's and the session's requests to end are the program's: the
  // relay ends right after it, with its last lines delivered. A reader that
  // left shows as EPIPE.
  for (const int signo : {SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGPIPE}) {
    ::signal(signo, SIG_IGN);
  }

  Backlog backlog;
  try {
    std::thread([&backlog] { write_out(backlog, STDERR_FILENO); }).detach();
  } catch (...) {
    ::_exit(0);  // nothing to copy with: the program's lines are dropped
  }

  std::optional<Clock::time_point> program_gone;
  std::array<char, kChunk> buf{};
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (program_gone && now - *program_gone >= kAfterProgram) break;
    bool room = false;
    int timeout = -1;
    {
      std::lock_guard lock(backlog.mutex);
      if (backlog.stalled(now)) {
        backlog.drop();
        backlog.dropping = true;
      }
      room = backlog.pending() < kBacklogBytes;
      timeout = poll_timeout(backlog, room, program_gone, now);
    }
    std::array<pollfd, 2> ready{pollfd{room ? from : -1, POLLIN, 0}, pollfd{life, POLLIN, 0}};
    if (::poll(ready.data(), ready.size(), timeout) < 0) continue;
    if (ready[1].revents != 0) {
      program_gone = Clock::now();
      ::close(life);
      life = -1;
    }
    if (ready[0].revents == 0) continue;
    const ssize_t n = ::read(from, buf.data(), buf.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // every write end is closed
    std::lock_guard lock(backlog.mutex);
    if (backlog.reader_gone || backlog.dropping) continue;
    if (backlog.delivered()) backlog.progress = Clock::now();
    backlog.bytes.append(buf.data(), static_cast<std::size_t>(n));
    backlog.changed.notify_all();
  }

  std::unique_lock lock(backlog.mutex);
  while (!backlog.delivered() && !backlog.reader_gone && !backlog.stalled(Clock::now())) {
    backlog.changed.wait_for(lock, milliseconds(100));
  }
  ::_exit(0);
}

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

}  // namespace

void relay_stderr() noexcept {
  static bool started = false;
  if (started || !needs_relay(STDERR_FILENO)) return;
  int data[2];
  int life[2];
  if (::pipe2(data, O_CLOEXEC) != 0) return;
  if (::pipe2(life, O_CLOEXEC) != 0) {
    ::close(data[0]);
    ::close(data[1]);
    return;
  }
  (void)::fcntl(data[1], F_SETPIPE_SZ, kPipeBytes);
  std::fflush(stderr);
  const pid_t relay = ::fork();
  if (relay == 0) {
    ::close(data[1]);
    ::close(life[1]);
    relay_main(data[0], life[0]);
  }
  ::close(data[0]);
  ::close(life[0]);
  if (relay < 0 || ::fcntl(data[1], F_SETFL, O_NONBLOCK) != 0) {
    ::close(data[1]);
    ::close(life[1]);
    return;
  }
  // dup2 leaves descriptor 2 inheritable, for the helper processes. The
  // life pipe's write end is held until the process ends.
  ::dup2(data[1], STDERR_FILENO);
  ::close(data[1]);
  started = true;
}

}  // namespace wenvara_ui_lib::core
