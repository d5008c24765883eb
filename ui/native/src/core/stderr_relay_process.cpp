#include "core/stderr_relay_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/relay_run_groups.hpp"
#include "core/stderr_relay_link.hpp"

namespace wenvara_ui_lib::core {

namespace {

namespace link = stderr_link;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What the relay holds for a slow reader before it stops taking more.
constexpr std::size_t kBacklogBytes = std::size_t{8} << 20;
// A reader that has taken nothing for this long has stopped reading.
constexpr milliseconds kStall{5000};
// How long the web engine's helpers may still write once the program has
// gone; they end with it.
constexpr milliseconds kAfterProgram{2000};
// Small writes, so that a slow reader's progress shows between them: a
// blocking write returns only once the reader has made room for all of it.
constexpr std::size_t kWriteBytes = 1024;
constexpr std::size_t kReadBytes = 65536;
// How often the queue in front of the reader is looked at while a write
// waits; less often once the reader has stopped.
constexpr milliseconds kLookAgain{250};
constexpr milliseconds kLookAgainStopped{1000};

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
  std::uint64_t dropped = 0;  // since the reader last took, for the line that says so
  // Whether the last chunk handed to the reader ended its line.
  bool at_line_start = true;
  // The real standard error failed (a hung-up terminal, a reader that left).
  bool reader_gone = false;
  // When the reader last took something, or when there was something for it
  // again after nothing.
  Clock::time_point progress = Clock::now();
  // Every byte ever put in the backlog, and of those the ones delivered or
  // dropped.
  std::uint64_t queued = 0;
  std::uint64_t settled = 0;
  // The newest request to deliver: its number, and how far `settled` must
  // come to answer it.
  std::uint64_t request = 0;
  std::uint64_t request_upto = 0;
  bool answered = true;
  link::Shared* shared = nullptr;

  [[nodiscard]] std::size_t pending() const { return bytes.size() - head; }
  [[nodiscard]] bool delivered() const { return pending() == 0 && !writing; }
  [[nodiscard]] bool stalled(Clock::time_point now) const {
    return !delivered() && now - progress >= kStall;
  }
  void put(std::string_view text) {
    bytes.append(text);
    queued += text.size();
  }
  void drop() {
    dropped += pending();
    settled += pending();
    std::string().swap(bytes);
    head = 0;
    ++generation;
  }
  void take(std::size_t n) {
    head += n;
    settled += n;
    if (head * 2 < bytes.size()) return;
    bytes.erase(0, head);
    head = 0;
    // A burst's room goes back once it is delivered.
    if (bytes.empty() && bytes.capacity() > kReadBytes) bytes.shrink_to_fit();
  }
  // The reader took something: lines are taken again, after one that says
  // what was dropped while it did not read.
  void took(Clock::time_point now) {
    progress = now;
    if (!dropping) return;
    dropping = false;
    if (dropped == 0 || reader_gone) return;
    put(std::string(at_line_start ? "" : "\n") + "wenvara: " + std::to_string(dropped) +
        " bytes of standard error dropped while nothing read it\n");
    dropped = 0;
    changed.notify_all();
  }
  void answer_if_settled() {
    if (answered || settled < request_upto) return;
    answered = true;
    shared->delivered.store(request);
    const char byte = 1;
    (void)!::write(link::kAnswers, &byte, 1);  // a full pipe is already readable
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
    chunk.assign(backlog.bytes, backlog.head, std::min(backlog.pending(), kWriteBytes));
    const unsigned generation = backlog.generation;
    backlog.writing = true;
    backlog.at_line_start = chunk.back() == '\n';
    lock.unlock();
    const ssize_t n = write_some(to, chunk);
    lock.lock();
    backlog.writing = false;
    if (n < 0) {
      backlog.reader_gone = true;
      backlog.drop();
    } else {
      if (generation == backlog.generation) backlog.take(static_cast<std::size_t>(n));
      backlog.took(Clock::now());
    }
    backlog.answer_if_settled();
    backlog.changed.notify_all();
  }
}

// The bytes queued in front of the reader of `fd`: a terminal's or a
// socket's output queue, or a pipe's unread bytes; none where the system
// does not tell.
std::optional<int> reader_queue(int fd) {
  int n = 0;
  if (::ioctl(fd, TIOCOUTQ, &n) == 0) return n;
  if (::ioctl(fd, FIONREAD, &n) == 0) return n;
  return std::nullopt;
}

int poll_timeout(const Backlog& backlog, bool room, std::optional<Clock::time_point> gone,
                 Clock::time_point now) {
  milliseconds wait = milliseconds::max();
  if (gone) {
    wait = std::max(std::chrono::ceil<milliseconds>(*gone + kAfterProgram - now), milliseconds(0));
  }
  if (!room) wait = std::min(wait, milliseconds(100));
  // Looks again in time to see the reader take, or stall.
  if (backlog.writing || !backlog.delivered()) {
    wait = std::min(wait, backlog.dropping ? kLookAgainStopped : kLookAgain);
  }
  return wait == milliseconds::max() ? -1 : static_cast<int>(wait.count());
}

// Reads what the program wrote: one read, or when `all` what the pipe holds
// now, which writers that keep writing do not stretch. False once every
// write end is closed.
bool read_in(Backlog& backlog, bool all) {
  std::array<char, kReadBytes> buf{};
  int held = 0;
  if (all && ::ioctl(link::kData, FIONREAD, &held) != 0) held = 0;
  std::size_t left = static_cast<std::size_t>(std::max(held, 0));
  for (;;) {
    const std::size_t want = left > 0 ? std::min(buf.size(), left) : buf.size();
    const ssize_t n = ::read(link::kData, buf.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return true;  // EAGAIN: nothing more for now
    if (n == 0) return false;
    {
      std::lock_guard lock(backlog.mutex);
      if (!backlog.reader_gone && !backlog.dropping) {
        if (backlog.delivered()) backlog.progress = Clock::now();
        backlog.put(std::string_view(buf.data(), static_cast<std::size_t>(n)));
        backlog.changed.notify_all();
      }
    }
    left -= std::min(left, static_cast<std::size_t>(n));
    if (left == 0) return true;
  }
}

// Empties `fd`; false once its write end is closed.
bool drain(int fd) {
  std::array<char, 256> buf{};
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n == 0) return false;
    if (n < 0 && errno != EINTR) return true;
  }
}

void prepare_process() {
  // The terminal's and the session's requests to end are the program's: the
  // relay ends right after it, with its last lines delivered. A reader that
  // left shows as EPIPE.
  for (const int signo : {SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGPIPE}) {
    ::signal(signo, SIG_IGN);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // A launcher waiting for the end of standard output waits on the
  // program, not on the relay.
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
  }
  (void)!::chdir("/");
  for (const int fd : {link::kData, link::kRequests, link::kAnswers}) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
}

}  // namespace

void run_stderr_relay() noexcept {
  prepare_process();
  void* page =
      ::mmap(nullptr, sizeof(link::Shared), PROT_READ | PROT_WRITE, MAP_SHARED, link::kShared, 0);
  ::close(link::kShared);
  if (page == MAP_FAILED) ::_exit(1);  // the program puts standard error back

  Backlog backlog;
  backlog.shared = static_cast<link::Shared*>(page);
  try {
    std::thread([&backlog] { write_out(backlog, STDERR_FILENO); }).detach();
  } catch (...) {
    ::_exit(1);
  }

  int program = link::kProgram;
  int requests = link::kRequests;
  bool input_open = true;
  std::optional<Clock::time_point> program_gone;
  // The queue's length when last looked at, -1 when unknown. Not an optional: with one, g++ 12 at
  // -O3 warns of a read that may be unset (a false alarm) and the release build stops on it.
  int queue_before = -1;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (program_gone && now - *program_gone >= kAfterProgram) input_open = false;
    bool room = false;
    int timeout = -1;
    {
      std::lock_guard lock(backlog.mutex);
      if (backlog.writing) {
        const int queue = reader_queue(STDERR_FILENO).value_or(-1);
        if (queue >= 0 && queue_before >= 0 && queue < queue_before) backlog.took(now);
        queue_before = queue;
      } else {
        queue_before = -1;
      }
      if (backlog.stalled(now)) {
        backlog.drop();
        backlog.dropping = true;
        backlog.answer_if_settled();
      }
      // Once nothing more comes in, what is held is delivered and the relay ends.
      if (!input_open && (backlog.delivered() || backlog.reader_gone || backlog.stalled(now))) {
        break;
      }
      room = input_open && backlog.pending() < kBacklogBytes;
      timeout = poll_timeout(backlog, room, input_open ? program_gone : std::nullopt, now);
    }
    std::array<pollfd, 3> ready{pollfd{room ? link::kData : -1, POLLIN, 0},
                                pollfd{program, POLLIN, 0}, pollfd{requests, POLLIN, 0}};
    if (::poll(ready.data(), ready.size(), timeout) < 0) continue;
    if (ready[1].revents != 0) {
      program_gone = Clock::now();
      end_run_groups_left(program, backlog.shared->run_groups);
      ::close(program);
      program = -1;
    }
    const bool requested = ready[2].revents != 0;
    if (requested && !drain(requests)) requests = -1;  // the program has gone
    if (!input_open) continue;
    // Counted before the pipe is emptied: what a request's writer wrote
    // before it asked is in the pipe by then.
    const std::uint64_t request = backlog.shared->requested.load();
    if (requested || ready[0].revents != 0) {
      input_open = read_in(backlog, requested);  // false once every write end is closed
    }
    if (requested) {
      std::lock_guard lock(backlog.mutex);
      backlog.request = request;
      backlog.request_upto = backlog.queued;
      backlog.answered = false;
      backlog.answer_if_settled();
    }
  }
  // Ended before the hang-up was seen: the program's standard error closes
  // first as it goes.
  if (program >= 0) end_run_groups_left(program, backlog.shared->run_groups);
  ::_exit(0);
}

}  // namespace wenvara_ui_lib::core
