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
#include "core/stderr_relay_backlog.hpp"
#include "core/stderr_relay_link.hpp"

namespace wenvara_ui_lib::core {

namespace {

namespace link = stderr_link;
using relay_backlog::Backlog;
using relay_backlog::Clock;
using relay_backlog::kReadBytes;
using relay_backlog::write_out;
using std::chrono::milliseconds;

// How long the web engine's helpers may still write once the program has
// gone; they end with it.
constexpr milliseconds kAfterProgram{2000};
// How long the relay's last line waits for a reader other than a terminal.
constexpr milliseconds kLastLine{1000};
// How often the reader's progress is looked at while a write waits; less
// often once the reader has stopped.
constexpr milliseconds kLookAgain{250};
constexpr milliseconds kLookAgainStopped{1000};
// Cuts the writing thread's write short at the helper's end; sent again
// until it has, as one may land just before the write starts.
constexpr int kInterrupt = SIGUSR1;
constexpr milliseconds kInterruptAgain{50};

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
  // left shows as EPIPE. The terminal's stop for output from outside its
  // foreground group is the program's job's too (relay_backlog::write_out).
  for (const int signo : {SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGPIPE, SIGTTOU}) {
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
