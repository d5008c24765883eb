// Standard error through the relay: whatever way the program ends, what it
// wrote reaches a reader that reads, however slowly, even a terminal the
// program's end hangs up; a reader that paused is told what it missed; a
// reader that stopped reading never holds a writer up; the real standard
// error's description, which others may share, keeps its blocking mode; the
// relay ends once the program has, and if it ends first standard error is
// the real one again. Each case runs the program in a child of its own,
// since descriptor 2 belongs to the process, under a subreaper that sees
// the relay end too.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/fatal_signals.hpp"
#include "core/stderr_print.hpp"
#include "core/stderr_relay.hpp"
#include "memory_fault.hpp"

namespace wenvara_ui_lib::core {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Exit codes of the case's runner.
constexpr int kShared = 3;      // the real description was made non-blocking
constexpr int kNoProgram = 4;   // the program could not be started
constexpr int kLeftBehind = 5;  // a process of the program outlived the bound
constexpr int kNoRelay = 6;     // the relay was not found among the program's children
constexpr int kNotBack = 7;     // standard error was not the real one again in time
constexpr int kNotReaped = 8;   // the relay that ended was not reaped in time

// How long the runner waits for the program and what it left.
constexpr unsigned kRunnerSeconds = 60;

// A pipe whose buffer is full; the write end is blocking again.
void fill(int write_end) {
  const int flags = ::fcntl(write_end, F_GETFL);
  ::fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
  const std::string block(65536, 'x');
  while (::write(write_end, block.data(), block.size()) > 0) {
  }
  ::fcntl(write_end, F_SETFL, flags);
}

// Runs `program` with standard error on `err`, in a runner that waits for
// it and then for every process it left (the relay), up to a minute. Gives
// the runner's wait status: the program's exit code or signal, or
// kLeftBehind. With `lead`, `err` is a terminal and the program leads its
// session, so that its end hangs the terminal up.
template <class Program>
pid_t start(int err, Program program, bool lead = false) {
  const pid_t runner = ::fork();
  if (runner != 0) return runner;
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    if (lead && (::setsid() < 0 || ::ioctl(err, TIOCSCTTY, 0) != 0)) ::_exit(kNoProgram);
    ::dup2(err, STDERR_FILENO);
    if (err != STDERR_FILENO) ::close(err);
    program();
    ::_exit(0);
  }
  ::close(err);
  if (pid < 0) ::_exit(kNoProgram);
  ::alarm(kRunnerSeconds);
  int status = 0;
  ::waitpid(pid, &status, 0);
  while (::wait(nullptr) > 0 || errno == EINTR) {
  }
  if (WIFSIGNALED(status)) ::_exit(100 + WTERMSIG(status));
  ::_exit(WEXITSTATUS(status));
}

int finished(pid_t runner) {
  int status = 0;
  ::waitpid(runner, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return kLeftBehind;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads `from` until every writer has closed it (EOF, or EIO for a
// terminal) or a minute has passed, taking at most `step` bytes every `pause`.
std::string read_all(int from, std::size_t step = 65536, std::chrono::microseconds pause = 0us) {
  std::string got;
  std::string buf(step, '\0');
  const auto deadline = Clock::now() + 60s;
  while (Clock::now() < deadline) {
    pollfd ready{from, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    const ssize_t n = ::read(from, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf.data(), static_cast<std::size_t>(n));
    if (pause > 0us) std::this_thread::sleep_for(pause);
  }
  std::erase(got, '\r');  // a terminal's output processing
  return got;
}

// The program's standard error and the reader's end.
struct Ends {
  int reader = -1;
  int writer = -1;
};

Ends a_pipe() {
  int ends[2];
  EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  return {ends[0], ends[1]};
}

// A pipe that holds a page, so that a slow reader is soon behind.
Ends a_small_pipe() {
  const Ends ends = a_pipe();
  ::fcntl(ends.writer, F_SETPIPE_SZ, 4096);
  return ends;
}

Ends a_terminal() {
  int master = -1;
  int slave = -1;
  EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  return {master, slave};
}

std::string numbered_line(int i) {
  return fmt::format("line {:05} of the burst, long enough to be an ordinary log line\n", i);
}

std::string numbered_lines(int count) {
  std::string all;
  for (int i = 0; i < count; ++i)
    all += numbered_line(i);
  return all;
}

// The program's ends as the program has them: the fatal signals caught,
// and its own way out delivering before _exit.
TEST(StderrRelay, TheLastLineBeforeAnyExitArrives) {
  struct Way {
    const char* name;
    void (*end)();
    int code;  // the program's, as the runner reports it
  };
  const Way ways[] = {
      {"exit", [] { std::exit(1); }, 1},
      {"_exit on the program's way out",
       [] {
         deliver_stderr();
         ::_exit(1);
       },
       1},
      {"abort", [] { std::abort(); }, 100 + SIGABRT},
      {"the terminate handler",
       [] {
         try {
           throw std::runtime_error("thrown");
         } catch (...) {
           std::terminate();
         }
       },
       100 + SIGABRT},
      {"a fault", [] { wenvara_test::memory_fault(); }, 100 + SIGSEGV},
  };
  struct Reader {
    const char* name;
    Ends (*make)();
    bool lead;
  };
  const Reader readers[] = {{"a pipe", a_pipe, false},
                            {"a terminal", a_terminal, false},
                            {"a terminal the program leads", a_terminal, true}};
  // The hung-up terminal lost a line now and then: many rounds.
  for (int round = 0; round < 10; ++round) {
    for (const Reader& reader : readers) {
      for (const Way& way : ways) {
        SCOPED_TRACE(testing::Message() << way.name << " into " << reader.name);
        const Ends ends = reader.make();
        const pid_t runner = start(
            ends.writer,
            [&way] {
              relay_stderr();
              catch_fatal_signals();
              print_stderr("{}", numbered_lines(50));
              print_stderr("the last words\n");
              way.end();
            },
            reader.lead);
        ::close(ends.writer);
        const std::string got = read_all(ends.reader);
        ::close(ends.reader);
        EXPECT_EQ(finished(runner), way.code);
        EXPECT_NE(got.find("the last words\n"), std::string::npos) << got;
      }
    }
  }
}

// A reader slower than the relay's stall rule gets a burst whole and its
// last line, the program having ended right after writing it.
TEST(StderrRelay, ASteadySlowReaderGetsEveryLineAndTheLast) {
  struct Case {
    const char* reader;
    int lines;
    std::size_t step;  // bytes every 100 ms
  };
  const Case cases[] = {{"1 KB/s", 250, 100}, {"5 KB/s", 1000, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    const Ends ends = a_small_pipe();
    const int lines = c.lines;
    const pid_t runner = start(ends.writer, [lines] {
      relay_stderr();
      print_stderr("{}", numbered_lines(lines));
      ::_exit(0);
    });
    ::close(ends.writer);
    const std::string got = read_all(ends.reader, c.step, 100ms);
    ::close(ends.reader);
    EXPECT_EQ(finished(runner), 0);
    const std::string want = numbered_lines(lines);
    EXPECT_TRUE(got == want) << got.size() << " bytes of " << want.size();
  }
}

// A reader that pauses for longer than the stall rule gets the lines before
// the pause, one line that says how much it missed, and the lines after.
TEST(StderrRelay, AReaderThatPausedIsToldWhatWasDropped) {
  const Ends ends = a_small_pipe();
  // A line every 50 ms for 16 s.
  constexpr int kLines = 320;
  const pid_t runner = start(ends.writer, [] {
    relay_stderr();
    for (int i = 0; i < kLines; ++i) {
      print_stderr("{}", numbered_line(i));
      std::this_thread::sleep_for(50ms);
    }
    ::_exit(0);
  });
  ::close(ends.writer);
  std::string got;
  std::string buf(65536, '\0');
  while (got.find(numbered_line(0)) == std::string::npos) {
    const ssize_t n = ::read(ends.reader, buf.data(), buf.size());
    ASSERT_GT(n, 0);
    got.append(buf.data(), static_cast<std::size_t>(n));
  }
  std::this_thread::sleep_for(10s);
  got += read_all(ends.reader);
  ::close(ends.reader);
  EXPECT_EQ(finished(runner), 0);

  const std::regex notice(
      "\nwenvara: ([0-9]+) bytes of standard error dropped while nothing read it\n");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(got, found, notice)) << got;
  EXPECT_GT(std::stoul(found[1]), 0U);
  const std::string after = found.suffix();
  EXPECT_FALSE(std::regex_search(after, notice)) << "told more than once: " << got;
  EXPECT_TRUE(got.starts_with(numbered_line(0))) << got;
  EXPECT_TRUE(after.ends_with(numbered_line(kLines - 1))) << got;
}

// The relay's pid, among the children of the calling process, once it runs
// the helper.
pid_t find_relay() {
  namespace fs = std::filesystem;
  const std::string parent = std::to_string(::getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (comm) state ppid ..."
    const std::size_t close = line.rfind(')');
    const std::size_t open = line.find('(');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    std::string ppid;
    rest >> state >> ppid;
    if (ppid == parent && line.substr(open + 1, close - open - 1) == "wenvara-stderr") {
      return std::stoi(line);
    }
  }
  return -1;
}

template <class Test>
bool within(std::chrono::milliseconds bound, Test test) {
  const auto deadline = Clock::now() + bound;
  while (!test()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The relay killed, as the OOM killer would: later lines reach the real
// standard error, and the relay does not stay a zombie.
TEST(StderrRelay, TheRelayEndedPutsTheRealStandardErrorBack) {
  const Ends ends = a_pipe();
  const pid_t runner = start(ends.writer, [] {
    struct stat real {};
    ::fstat(STDERR_FILENO, &real);
    relay_stderr();
    pid_t relay = -1;
    if (!within(5s, [&relay] { return (relay = find_relay()) > 0; })) ::_exit(kNoRelay);
    print_stderr("before\n");
    ::kill(relay, SIGKILL);
    const bool back = within(5s, [&real] {
      struct stat now {};
      return ::fstat(STDERR_FILENO, &now) == 0 && now.st_ino == real.st_ino &&
             now.st_dev == real.st_dev;
    });
    if (!back) ::_exit(kNotBack);
    if (!within(5s, [relay] { return ::kill(relay, 0) != 0 && errno == ESRCH; })) {
      ::_exit(kNotReaped);
    }
    print_stderr("{}", numbered_lines(100));
    ::_exit(0);
  });
  ::close(ends.writer);
  const std::string got = read_all(ends.reader);
  ::close(ends.reader);
  EXPECT_EQ(finished(runner), 0);
  EXPECT_TRUE(got.ends_with(numbered_lines(100))) << got;
}

// A standard error the program put on descriptor 2 itself stays there when
// the relay, left without a writer, ends.
TEST(StderrRelay, TheRelayEndedLeavesAnotherStandardErrorInPlace) {
  const Ends ends = a_pipe();
  const pid_t runner = start(ends.writer, [] {
    relay_stderr();
    pid_t relay = -1;
    if (!within(5s, [&relay] { return (relay = find_relay()) > 0; })) ::_exit(kNoRelay);
    int other[2];
    if (::pipe2(other, O_CLOEXEC) != 0) ::_exit(kNoProgram);
    ::dup2(other[1], STDERR_FILENO);
    struct stat put {};
    ::fstat(other[1], &put);
    if (!within(5s, [relay] { return ::kill(relay, 0) != 0 && errno == ESRCH; })) {
      ::_exit(kNotReaped);
    }
    struct stat now {};
    ::fstat(STDERR_FILENO, &now);
    ::_exit(now.st_ino == put.st_ino ? 0 : kNotBack);
  });
  ::close(ends.writer);
  (void)read_all(ends.reader);
  ::close(ends.reader);
  EXPECT_EQ(finished(runner), 0);
}

// A reader slower than the program gets a burst whole, the program having
// ended right after writing it: a pipe read 32 bytes a millisecond, and a
// terminal that shows 4 KiB a millisecond and a burst larger than the
// relay's pipe.
TEST(StderrRelay, AReaderThatReadsGetsEveryLine) {
  struct Case {
    const char* reader;
    Ends (*make)();
    int lines;
    std::size_t step;
  };
  const Case cases[] = {{"a slow pipe", a_pipe, 1500, 32}, {"a terminal", a_terminal, 20000, 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    const Ends ends = c.make();
    const int lines = c.lines;
    const pid_t runner = start(ends.writer, [lines] {
      relay_stderr();
      for (int i = 0; i < lines; ++i)
        print_stderr("{}", numbered_line(i));
      ::_exit(0);
    });
    ::close(ends.writer);
    const std::string got = read_all(ends.reader, c.step, 1ms);
    ::close(ends.reader);
    EXPECT_EQ(finished(runner), 0);
    const std::string want = numbered_lines(lines);
    EXPECT_TRUE(got == want) << got.size() << " bytes of " << want.size();
  }
}

// Every way a line reaches descriptor 2: ours, stdio's, a plain write.
void write_lines(int count) {
  for (int i = 0; i < count; ++i) {
    print_stderr("line {}\n", i);
    std::fprintf(stderr, "stdio line %d\n", i);
    (void)!::write(STDERR_FILENO, "plain line\n", 11);
  }
}

// The program goes on and ends at once, and the relay ends soon after it.
TEST(StderrRelay, AReaderThatStoppedReadingHoldsNothingUp) {
  const Ends ends = a_pipe();
  fill(ends.writer);
  const pid_t runner = start(ends.writer, [] {
    const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    relay_stderr();
    ::alarm(20);
    write_lines(20000);
    if ((::fcntl(real, F_GETFL) & O_NONBLOCK) != 0) ::_exit(kShared);
    ::_exit(0);
  });
  ::close(ends.writer);
  EXPECT_EQ(finished(runner), 0);
  ::close(ends.reader);
}

TEST(StderrRelay, WhatIsWrittenArrivesInOrder) {
  const Ends ends = a_pipe();
  const pid_t runner = start(ends.writer, [] {
    relay_stderr();
    print_stderr("first\n");
    std::fputs("second\n", stderr);
    (void)!::write(STDERR_FILENO, "third\n", 6);
  });
  ::close(ends.writer);
  const std::string got = read_all(ends.reader);
  ::close(ends.reader);
  EXPECT_EQ(finished(runner), 0);
  EXPECT_EQ(got, "first\nsecond\nthird\n");
}

}  // namespace
}  // namespace wenvara_ui_lib::core
