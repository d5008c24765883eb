// Standard error through the relay: whatever way the program ends, what it
// wrote reaches a reader that reads, however slowly; a reader that stopped
// reading never holds a writer up; the real standard error's description,
// which others may share, keeps its blocking mode; and the relay ends once
// the program has. Each case runs the program in a child of its own, since
// descriptor 2 belongs to the process, under a subreaper that sees the
// relay end too.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/stderr_print.hpp"
#include "core/stderr_relay.hpp"

namespace wenvara_ui_lib::core {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Exit codes of the case's runner.
constexpr int kShared = 3;      // the real description was made non-blocking
constexpr int kNoProgram = 4;   // the program could not be started
constexpr int kLeftBehind = 5;  // a process of the program outlived the bound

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
// it and then for every process it left (the relay), up to 30 s. Gives the
// runner's wait status: the program's exit code or signal, or kLeftBehind.
template <class Program>
pid_t start(int err, Program program) {
  const pid_t runner = ::fork();
  if (runner != 0) return runner;
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::dup2(err, STDERR_FILENO);
    if (err != STDERR_FILENO) ::close(err);
    program();
    ::_exit(0);
  }
  ::close(err);
  if (pid < 0) ::_exit(kNoProgram);
  ::alarm(30);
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
// terminal) or 30 s have passed, taking at most `step` bytes every `pause`.
std::string read_all(int from, std::size_t step = 65536, std::chrono::microseconds pause = 0us) {
  std::string got;
  std::string buf(step, '\0');
  const auto deadline = Clock::now() + 30s;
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

TEST(StderrRelay, TheLastLineBeforeAnyExitArrives) {
  struct Way {
    const char* name;
    void (*end)();
    int code;  // the program's, as the runner reports it
  };
  const Way ways[] = {
      {"exit", [] { std::exit(1); }, 1},
      {"_exit", [] { ::_exit(1); }, 1},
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
  };
  const std::pair<const char*, Ends (*)()> readers[] = {{"a pipe", a_pipe},
                                                        {"a terminal", a_terminal}};
  for (int round = 0; round < 5; ++round) {
    for (const auto& [reader_name, make] : readers) {
      for (const Way& way : ways) {
        SCOPED_TRACE(testing::Message() << way.name << " into " << reader_name);
        const Ends ends = make();
        const pid_t runner = start(ends.writer, [&way] {
          relay_stderr();
          print_stderr("the last words\n");
          way.end();
        });
        ::close(ends.writer);
        const std::string got = read_all(ends.reader);
        ::close(ends.reader);
        EXPECT_EQ(finished(runner), way.code);
        EXPECT_NE(got.find("the last words\n"), std::string::npos) << got;
      }
    }
  }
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
