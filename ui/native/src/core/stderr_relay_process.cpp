#include "core/stderr_relay_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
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

// How long the web engine's helpers may still write once the program has
// gone; they end with it.
constexpr milliseconds kAfterProgram{2000};
// How long the relay's last line waits for a reader other than a terminal.
constexpr milliseconds kLastLine{1000};
// Small writes, so that a slow reader's progress shows between them: a
// blocking write returns only once the reader has made room for all of it.
constexpr std::size_t kWriteBytes = 1024;
constexpr std::size_t kReadBytes = 65536;
// How often the reader's progress is looked at while a write waits; less
// often once the reader has stopped.
constexpr milliseconds kLookAgain{250};
constexpr milliseconds kLookAgainStopped{1000};
// Cuts the writing thread's write short at the helper's end; sent again
// until it has, as one may land just before the write starts.
constexpr int kInterrupt = SIGUSR1;
constexpr milliseconds kInterruptAgain{50};

// What the relay holds, shared by its reading thread and its writing one.
struct Backlog {
  explicit Backlog(const RelayLimits& limits, const RelayEnds& ends)
      : limits(limits), shared(ends.shared), answers(ends.answers) {}

  std::mutex mutex;
  std::condition_variable changed;
  const RelayLimits limits;
  // What waits for the reader: `bytes` from `head` on. Taken off the front
  // by moving `head`, and compacted now and then, so that a large backlog is
  // not moved for every write.
  std::string bytes;
  std::size_t head = 0;
  // The chunk being written, already off the backlog: its size, 0 when
  // none, and whether it ends a line.
  std::size_t in_flight = 0;
  bool in_flight_ends_line = true;
  // The chunk counts as settled already: the reader stalled while it was
  // written, and the program's end need not wait for it.
  bool in_flight_settled = false;
  // Whether the last byte the reader took ended a line.
  bool delivered_ends_line = true;
  // The reader stopped: what comes is dropped until it takes again.
  bool stalled = false;
  // The backlog filled: what comes is dropped until it has room again.
  bool full = false;
  // Dropped and not told yet.
  std::uint64_t lost = 0;
  // The real standard error failed (a hung-up terminal, a reader that left).
  bool reader_gone = false;
  // When the reader last took something, or when there was something for it
  // again after nothing.
  Clock::time_point progress = Clock::now();
  // Every byte ever put in or dropped on the way in, and of those the ones
  // delivered or dropped.
  std::uint64_t queued = 0;
  std::uint64_t settled = 0;
  // The newest request to deliver: its number, and how far `settled` must
  // come to answer it.
  std::uint64_t request = 0;
  std::uint64_t request_upto = 0;
  bool answered = true;
  link::Shared* shared = nullptr;
  int answers = -1;
  // The relay ends: the writing thread tells what was lost and stops.
  bool closing = false;
  bool finished = false;
  // The write in progress is cut short.
  std::atomic<bool> abandon{false};

  [[nodiscard]] std::size_t pending() const { return bytes.size() - head; }
  [[nodiscard]] bool idle() const { return pending() == 0 && in_flight == 0; }
  // Only a write that waits shows a stalled reader: a backlog the writing
  // thread has not come to yet is not the reader's.
  [[nodiscard]] bool stall_due(Clock::time_point now) const {
    return !stalled && in_flight > 0 && now - progress >= limits.stall;
  }
  void put(std::string_view text) {
    bytes.append(text);
    queued += text.size();
    changed.notify_all();
  }
  void lose(std::size_t n) {
    lost += n;
    settled += n;
  }
  // What the program wrote comes in.
  void input(std::string_view text, Clock::time_point now) {
    if (idle()) progress = now;
    update_full();
    tell_if_due();
    if (reader_gone || stalled || full || closing) {
      queued += text.size();
      lose(text.size());
      return;
    }
    put(text);
    if (pending() >= limits.backlog_bytes) full = true;
  }
  void drop_all() {
    lose(pending());
    std::string().swap(bytes);
    head = 0;
  }
  std::string begin_write() {
    std::string chunk(bytes, head, std::min(pending(), kWriteBytes));
    head += chunk.size();
    if (head * 2 >= bytes.size()) {
      bytes.erase(0, head);
      head = 0;
      // A burst's room goes back once it is delivered.
      if (bytes.empty() && bytes.capacity() > kReadBytes) bytes.shrink_to_fit();
    }
    in_flight = chunk.size();
    in_flight_ends_line = chunk.back() == '\n';
    return chunk;
  }
  // `n` bytes of `chunk` reached the reader; the rest, if any, never will.
  void wrote(std::string_view chunk, std::size_t n, bool gone, Clock::time_point now) {
    if (!in_flight_settled) settled += chunk.size();
    in_flight_settled = false;
    in_flight = 0;
    lost += chunk.size() - n;
    if (n > 0) {
      delivered_ends_line = chunk[n - 1] == '\n';
      took(now);
    }
    if (gone) {
      reader_gone = true;
      drop_all();
    }
    answer_if_settled();
  }
  // The reader took something: lines are taken again, after one that says
  // what was dropped.
  void took(Clock::time_point now) {
    progress = now;
    stalled = false;
    update_full();
    tell_if_due();
  }
  void update_full() {
    if (full && pending() <= limits.backlog_bytes / 2) full = false;
  }
  [[nodiscard]] bool ends_line() const {
    if (pending() > 0) return bytes.back() == '\n';
    return in_flight > 0 ? in_flight_ends_line : delivered_ends_line;
  }
  [[nodiscard]] std::string notice() const {
    return std::string(ends_line() ? "" : "\n") + "wenvara: " + std::to_string(lost) +
           " bytes of standard error dropped while nothing read it\n";
  }
  void tell_if_due() {
    if (lost == 0 || reader_gone || stalled || full || closing) return;
    // Counted as settled when it was dropped; the line itself is new.
    put(notice());
    lost = 0;
  }
  void answer_if_settled() {
    if (answered || settled < request_upto) return;
    answered = true;
    shared->delivered.store(request);
    const char byte = 1;
    (void)!::write(answers, &byte, 1);  // a full pipe is already readable
  }
};

struct Written {
  std::size_t bytes = 0;
  bool reader_gone = false;
};

// Writes `chunk` with plain blocking writes as far as the reader takes it,
// until `abandon` is set; a description someone else made non-blocking is
// waited on.
Written write_chunk(int to, std::string_view chunk, const std::atomic<bool>* abandon) {
  Written written;
  while (written.bytes < chunk.size()) {
    if (abandon != nullptr && abandon->load()) break;
    const ssize_t n = ::write(to, chunk.data() + written.bytes, chunk.size() - written.bytes);
    if (n > 0) {
      written.bytes += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{to, POLLOUT, 0};
      ::poll(&out, 1, 100);
    } else if (n == 0 || errno != EINTR) {
      written.reader_gone = true;
      break;
    }
  }
  return written;
}

void write_out(Backlog& backlog, int to) {
  std::unique_lock lock(backlog.mutex);
  for (;;) {
    backlog.changed.wait(lock, [&] { return backlog.pending() > 0 || backlog.closing; });
    if (backlog.closing) break;
    const std::string chunk = backlog.begin_write();
    lock.unlock();
    const Written written = write_chunk(to, chunk, &backlog.abandon);
    lock.lock();
    backlog.wrote(chunk, written.bytes, written.reader_gone, Clock::now());
    backlog.changed.notify_all();
  }
  // The last line; how long it may wait is the closer's to say.
  if (backlog.lost > 0 && !backlog.reader_gone) {
    const std::string notice = backlog.notice();
    lock.unlock();
    (void)write_chunk(to, notice, nullptr);
    lock.lock();
  }
  backlog.finished = true;
  backlog.changed.notify_all();
}

// The bytes queued in front of the reader of `fd`: a socket's output queue
// or a pipe's unread bytes; none where the system does not tell. A
// pseudo-terminal's slave side answers, but always 0: there only completed
// writes show the reader's progress.
std::optional<int> reader_queue(int fd) {
  int n = 0;
  if (::ioctl(fd, TIOCOUTQ, &n) == 0) return n;
  if (::ioctl(fd, FIONREAD, &n) == 0) return n;
  return std::nullopt;
}

// Reads what the program wrote: one read, or when `all` what the pipe holds
// now, which writers that keep writing do not stretch. False once every
// write end is closed.
bool read_in(Backlog& backlog, int data, bool all) {
  std::array<char, kReadBytes> buf{};
  int held = 0;
  if (all && ::ioctl(data, FIONREAD, &held) != 0) held = 0;
  std::size_t left = static_cast<std::size_t>(std::max(held, 0));
  for (;;) {
    const std::size_t want = left > 0 ? std::min(buf.size(), left) : buf.size();
    const ssize_t n = ::read(data, buf.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return true;  // EAGAIN: nothing more for now
    if (n == 0) return false;
    {
      std::lock_guard lock(backlog.mutex);
      backlog.input(std::string_view(buf.data(), static_cast<std::size_t>(n)), Clock::now());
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

int poll_timeout(const Backlog& backlog, bool input_open,
                 std::optional<Clock::time_point> program_gone, Clock::time_point now) {
  milliseconds wait = milliseconds::max();
  const auto until = [&](Clock::time_point then) {
    wait = std::min(wait, std::max(std::chrono::ceil<milliseconds>(then - now), milliseconds(0)));
  };
  if (program_gone) {
    if (input_open) until(*program_gone + std::min(kAfterProgram, backlog.limits.end));
    until(*program_gone + backlog.limits.end);
  }
  // Looks again in time to see the reader take, or stall, and to end once
  // what is held is delivered.
  if (!backlog.idle()) wait = std::min(wait, backlog.stalled ? kLookAgainStopped : kLookAgain);
  return wait == milliseconds::max() ? -1 : static_cast<int>(wait.count());
}

// Copies until nothing more comes in and what is held is delivered, or,
// once the program has gone, until its bound; then has the writing thread
// tell what it could not deliver, and waits for it to finish: on a thread
// of the program for as long as it takes, in the helper as far as the
// reader allows. `interrupt`, the helper's writing thread, has a write in
// progress cut short.
void copy(const RelayEnds& ends, Backlog& backlog, std::optional<pthread_t> interrupt) {
  int program = ends.program;
  int requests = ends.requests;
  bool input_open = true;
  bool input_ended = false;  // every write end closed
  std::optional<Clock::time_point> program_gone;
  // The queue's length when last looked at, -1 when unknown. Not an optional: with one, g++ 12 at
  // -O3 warns of a read that may be unset (a false alarm) and the release build stops on it.
  int queue_before = -1;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (program_gone && now - *program_gone >= std::min(kAfterProgram, backlog.limits.end)) {
      input_open = false;
    }
    int timeout = -1;
    {
      std::lock_guard lock(backlog.mutex);
      if (backlog.in_flight > 0) {
        const int queue = reader_queue(ends.out).value_or(-1);
        if (queue >= 0 && queue_before >= 0 && queue < queue_before) backlog.took(now);
        queue_before = queue;
      } else {
        queue_before = -1;
      }
      if (backlog.stall_due(now)) {
        backlog.drop_all();
        backlog.settled += backlog.in_flight;
        backlog.in_flight_settled = true;
        backlog.stalled = true;
        backlog.answer_if_settled();
      }
      if (!input_open && (backlog.reader_gone || (backlog.idle() && backlog.lost == 0))) break;
      if (program_gone && now - *program_gone >= backlog.limits.end) break;
      timeout = poll_timeout(backlog, input_open, program_gone, now);
    }
    std::array<pollfd, 3> ready{pollfd{input_open ? ends.data : -1, POLLIN, 0},
                                pollfd{program, POLLIN, 0}, pollfd{requests, POLLIN, 0}};
    if (::poll(ready.data(), ready.size(), timeout) < 0) continue;
    if (ready[1].revents != 0) {
      program_gone = Clock::now();
      end_run_groups_left(program, ends.shared->run_groups);
      ::close(program);
      program = -1;
    }
    const bool requested = ready[2].revents != 0;
    if (requested && !drain(requests)) requests = -1;  // the program has gone
    if (!input_open) continue;
    // Counted before the pipe is emptied: what a request's writer wrote
    // before it asked is in the pipe by then.
    const std::uint64_t request = ends.shared->requested.load();
    if (requested || ready[0].revents != 0) {
      input_ended = !read_in(backlog, ends.data, requested);
      input_open = !input_ended;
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
  // first as it goes. Its tool runs end before the wait for a slow reader.
  if (program >= 0) end_run_groups_left(program, ends.shared->run_groups);

  std::unique_lock lock(backlog.mutex);
  backlog.closing = true;
  backlog.drop_all();
  // What the pipe still holds is dropped too, and counted.
  if (!input_ended) {
    lock.unlock();
    (void)read_in(backlog, ends.data, true);
    lock.lock();
  }
  backlog.answer_if_settled();
  backlog.changed.notify_all();
  if (!interrupt) {
    backlog.changed.wait(lock, [&] { return backlog.finished; });
    return;
  }
  backlog.abandon.store(true);
  while (backlog.in_flight > 0) {
    ::pthread_kill(*interrupt, kInterrupt);
    backlog.changed.wait_for(lock, kInterruptAgain);
  }
  // A terminal stopped with Ctrl+S takes the last line once it is started
  // again; any other reader has had its time.
  if (::isatty(ends.out)) {
    backlog.changed.wait(lock, [&] { return backlog.finished; });
  } else {
    backlog.changed.wait_for(lock, kLastLine, [&] { return backlog.finished; });
  }
}

void prepare_process() {
  // The terminal's and the session's requests to end are the program's: the
  // relay ends right after it, with its last lines delivered. A reader that
  // left shows as EPIPE.
  for (const int signo : {SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGPIPE}) {
    ::signal(signo, SIG_IGN);
  }
  // Only interrupts: a write it lands in returns.
  struct sigaction interrupt {};
  interrupt.sa_handler = [](int) {};
  sigemptyset(&interrupt.sa_mask);
  ::sigaction(kInterrupt, &interrupt, nullptr);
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

void relay_in_thread(RelayEnds ends, RelayLimits limits) noexcept {
  // The program's signals are for its other threads; a reader that left
  // shows as EPIPE.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    std::thread([ends, limits] {
      Backlog backlog(limits, ends);
      try {
        std::thread writer([&backlog, out = ends.out] { write_out(backlog, out); });
        copy(ends, backlog, std::nullopt);
        writer.join();
      } catch (...) {
        // No thread to write with: the program puts standard error back.
      }
      ::close(ends.answers);
    }).detach();
  } catch (...) {
    ::close(ends.answers);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void run_stderr_relay(RelayLimits limits) noexcept {
  prepare_process();
  void* page =
      ::mmap(nullptr, sizeof(link::Shared), PROT_READ | PROT_WRITE, MAP_SHARED, link::kShared, 0);
  ::close(link::kShared);
  if (page == MAP_FAILED) ::_exit(1);  // the program puts standard error back

  const RelayEnds ends{link::kData,    link::kProgram, link::kRequests,
                       link::kAnswers, STDERR_FILENO,  static_cast<link::Shared*>(page)};
  Backlog backlog(limits, ends);
  std::optional<pthread_t> writer;
  try {
    std::thread thread([&backlog] { write_out(backlog, STDERR_FILENO); });
    writer = thread.native_handle();
    thread.detach();
  } catch (...) {
    ::_exit(1);
  }
  copy(ends, backlog, writer);
  ::_exit(0);
}

std::array<std::string, 3> relay_args(const RelayLimits& limits) {
  return {std::to_string(limits.backlog_bytes), std::to_string(limits.stall.count()),
          std::to_string(limits.end.count())};
}

RelayLimits read_relay_args(int argc, char** argv) {
  RelayLimits limits;
  const auto number = [&](int i) -> std::optional<unsigned long long> {
    if (i >= argc || argv[i] == nullptr || *argv[i] == '\0') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(argv[i], &end, 10);
    if (errno != 0 || *end != '\0' || n == 0) return std::nullopt;
    return n;
  };
  if (const auto n = number(1)) limits.backlog_bytes = static_cast<std::size_t>(*n);
  if (const auto n = number(2)) limits.stall = milliseconds(static_cast<milliseconds::rep>(*n));
  if (const auto n = number(3)) limits.end = milliseconds(static_cast<milliseconds::rep>(*n));
  return limits;
}

}  // namespace wenvara_ui_lib::core
