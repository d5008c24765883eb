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
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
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
// last line, the program having ended right after writing it: some 6 s of
// reading, within the relay's bound after the program.
TEST(StderrRelay, ASteadySlowReaderGetsEveryLineAndTheLast) {
  struct Case {
    const char* reader;
    int lines;
    std::size_t step;  // bytes every 100 ms
  };
  const Case cases[] = {{"1 KB/s", 100, 100}, {"5 KB/s", 500, 500}};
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

// The helper as the program finds it: beside the executable.
std::string helper_beside() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "wenvara-stderr")
      .string();
}

// Writes all of `text` to descriptor 2, waiting while the relay's pipe is
// full: what the relay drops is what these tests count, not what a busy
// machine kept it from reading in time.
void write_fully(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd room{STDERR_FILENO, POLLOUT, 0};
      ::poll(&room, 1, 100);
    } else if (n == 0 || errno != EINTR) {
      ::_exit(kNoProgram);
    }
  }
}

struct Told {
  std::uint64_t bytes = 0;
  int notices = 0;
};

// Where `got` holds a line that tells of dropped bytes: its start, its
// length and its count.
struct Notice {
  std::size_t at = std::string_view::npos;
  std::size_t size = 0;
  std::uint64_t bytes = 0;
};

Notice find_notice(std::string_view got) {
  constexpr std::string_view kStart = "wenvara: ";
  constexpr std::string_view kEnd = " bytes of standard error dropped while nothing read it\n";
  for (std::size_t at = got.find(kStart); at != std::string_view::npos;
       at = got.find(kStart, at + 1)) {
    std::size_t digits = at + kStart.size();
    std::uint64_t bytes = 0;
    while (digits < got.size() && got[digits] >= '0' && got[digits] <= '9')
      bytes = bytes * 10 + static_cast<std::uint64_t>(got[digits++] - '0');
    if (digits > at + kStart.size() && got.substr(digits).starts_with(kEnd)) {
      return {at, digits + kEnd.size() - at, bytes};
    }
  }
  return {};
}

// Whether `got` is `written` with spans left out, each replaced by a line
// that tells how many bytes it held: what arrived plus what was told is
// exactly what was written, in order. A notice starts a line: the newline
// before it is the relay's own when the span began within a line, and
// either reading is tried.
bool accounts_for(std::string_view written, std::string_view got, Told& told) {
  const Notice notice = find_notice(got);
  if (notice.at == std::string_view::npos) return got == written;
  const std::string_view before = got.substr(0, notice.at);
  if (!before.empty() && !before.ends_with('\n')) return false;
  for (const std::size_t own_newline : {0, 1}) {
    if (own_newline > before.size()) continue;
    const std::string_view delivered = before.substr(0, before.size() - own_newline);
    if (!written.starts_with(delivered) || delivered.size() + notice.bytes > written.size()) {
      continue;
    }
    const std::size_t resumed = delivered.size() + static_cast<std::size_t>(notice.bytes);
    if (accounts_for(written.substr(resumed), got.substr(notice.at + notice.size), told)) {
      told.bytes += notice.bytes;
      ++told.notices;
      return true;
    }
  }
  return false;
}

// A terminal whose output is stopped, as Ctrl+S stops it.
Ends a_stopped_terminal() {
  const Ends ends = a_terminal();
  termios modes{};
  ::tcgetattr(ends.writer, &modes);
  modes.c_iflag |= IXON;
  ::tcsetattr(ends.writer, TCSANOW, &modes);
  EXPECT_EQ(::write(ends.reader, "\x13", 1), 1);  // Ctrl+S
  return ends;
}

// Whatever the relay drops, for a reader that falls far behind, pauses or
// stops while the program quits, is told: the lines that arrive and the
// counts told add up to what was written, byte for byte.
TEST(StderrRelay, WhatArrivesAndWhatIsToldIsWhatWasWritten) {
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    Ends (*make)();
    RelayLimits limits;
    int lines;
    int burst;           // lines the program writes between pauses
    milliseconds pause;  // the program's
    // Whether the program waits while the relay's own pipe is full: not in
    // a burst, where a relay that stopped reading loses lines unseen.
    bool wait;
    std::string (*read)(int reader);  // the reader's way
  };
  const Case cases[] = {
      // 2 MB at 5 MB/s, far past a small backlog and past the relay's pipe,
      // to a reader that takes 200 KB/s.
      {"a burst past the backlog to a slow reader",
       a_small_pipe,
       {64 * 1024, milliseconds(2000), milliseconds(5000)},
       30000,
       1500,
       milliseconds(20),
       false,
       [](int reader) { return read_all(reader, 1024, 5ms); }},
      // Stops reading for longer than the stall rule while the program goes
      // on writing, then reads the rest.
      {"a paused reader",
       a_small_pipe,
       {std::size_t{8} << 20, milliseconds(300), milliseconds(5000)},
       300,
       1,
       milliseconds(10),
       true,
       [](int reader) {
         std::string got(4096, '\0');
         const ssize_t n = ::read(reader, got.data(), got.size());
         got.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
         std::this_thread::sleep_for(2s);
         return got + read_all(reader);
       }},
      // Ctrl+S before the program writes and quits; Ctrl+Q once the relay's
      // bound has passed.
      {"a stopped terminal",
       a_stopped_terminal,
       {std::size_t{8} << 20, milliseconds(300), milliseconds(1000)},
       300,
       300,
       milliseconds(0),
       true,
       [](int reader) {
         std::this_thread::sleep_for(4s);
         EXPECT_EQ(::write(reader, "\x11", 1), 1);  // Ctrl+Q
         return read_all(reader);
       }},
  };
  const std::string helper = helper_beside();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ends ends = c.make();
    const pid_t runner = start(ends.writer, [&c, &helper] {
      relay_stderr_through(helper, c.limits);
      for (int i = 0; i < c.lines; ++i) {
        const std::string line = numbered_line(i);
        if (c.wait) {
          write_fully(line);
        } else {
          (void)!::write(STDERR_FILENO, line.data(), line.size());
        }
        if ((i + 1) % c.burst == 0) std::this_thread::sleep_for(c.pause);
      }
      ::_exit(0);
    });
    ::close(ends.writer);
    const std::string got = c.read(ends.reader);
    ::close(ends.reader);
    EXPECT_EQ(finished(runner), 0);
    const std::string written = numbered_lines(c.lines);
    Told told;
    EXPECT_TRUE(accounts_for(written, got, told))
        << got.size() << " bytes arrived of " << written.size() << ":\n"
        << got.substr(0, 2000);
    EXPECT_GE(told.notices, 1) << "nothing was dropped";
  }
}

// A reader of a program that wrote a full backlog and ended gets its end
// once the relay's bound after the program has passed, with what it could
// not deliver told.
TEST(StderrRelay, AReaderGetsItsEndWithinTheBoundAfterTheProgram) {
  using std::chrono::milliseconds;
  const RelayLimits limits{std::size_t{8} << 20, milliseconds(5000), milliseconds(1000)};
  const int lines = static_cast<int>(limits.backlog_bytes / numbered_line(0).size());
  const std::string helper = helper_beside();
  const Ends ends = a_pipe();
  int ended[2];
  ASSERT_EQ(::pipe2(ended, O_CLOEXEC), 0);
  const pid_t runner = start(ends.writer, [&] {
    relay_stderr_through(helper, limits);
    for (int i = 0; i < lines; ++i)
      write_fully(numbered_line(i));
    (void)!::write(ended[1], "e", 1);
    ::_exit(0);
  });
  ::close(ends.writer);
  ::close(ended[1]);
  std::optional<Clock::time_point> program_ended;
  std::thread watch([&] {
    char byte = 0;
    if (::read(ended[0], &byte, 1) == 1) program_ended = Clock::now();
  });
  // 320 KB/s: the whole would take some 26 s.
  const std::string got = read_all(ends.reader, 32768, 100ms);
  const auto reader_ended = Clock::now();
  watch.join();
  ::close(ended[0]);
  ::close(ends.reader);
  EXPECT_EQ(finished(runner), 0);
  ASSERT_TRUE(program_ended.has_value());
  EXPECT_LT(reader_ended - *program_ended, 5s);
  Told told;
  EXPECT_TRUE(accounts_for(numbered_lines(lines), got, told)) << got.size() << " bytes arrived";
  EXPECT_GT(told.bytes, 0U);
}

// A reader that keeps reading at some 1 KB/s, long past the relay's bound
// after the program, which wrote a burst larger than the pipe and ended:
// what arrives and the count told are what was written. The pipe takes a
// small write only once its reader has freed a whole page, seconds at that
// pace; the relay keeps room for its last line, so that it fits at once.
TEST(StderrRelay, ASlowReaderPastTheBoundIsToldWhatItMissed) {
  using std::chrono::milliseconds;
  struct Case {
    const char* pipe;
    int bytes;
  };
  const Case cases[] = {{"a pipe of one page", 4096}, {"a pipe of four pages", 16384}};
  const RelayLimits limits{std::size_t{8} << 20, milliseconds(5000), milliseconds(2000)};
  const std::string helper = helper_beside();
  const int lines = 400;  // some 26 KB
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pipe);
    const Ends ends = a_pipe();
    ASSERT_EQ(::fcntl(ends.writer, F_SETPIPE_SZ, c.bytes), c.bytes);
    const pid_t runner = start(ends.writer, [&] {
      relay_stderr_through(helper, limits);
      write_fully(numbered_lines(lines));
      ::_exit(0);
    });
    ::close(ends.writer);
    const std::string got = read_all(ends.reader, 100, 100ms);
    ::close(ends.reader);
    EXPECT_EQ(finished(runner), 0);
    Told told;
    EXPECT_TRUE(accounts_for(numbered_lines(lines), got, told))
        << got.size() << " bytes arrived, ending:\n"
        << got.substr(got.size() - std::min<std::size_t>(got.size(), 300));
    EXPECT_GT(told.bytes, 0U);
  }
}

// pid's state letter from /proc, '?' once it is gone.
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return '?';
  const std::size_t close = line.rfind(')');
  return close + 2 < line.size() ? line[close + 2] : '?';
}

// A relay someone stopped delivers the program's last lines and ends once
// the program does, however it ends.
TEST(StderrRelay, AStoppedRelayIsContinuedAtTheProgramsEnd) {
  struct Way {
    const char* name;
    void (*end)();
    int code;
  };
  const Way ways[] = {
      {"its way out",
       [] {
         deliver_stderr();
         ::_exit(0);
       },
       0},
      {"SIGKILL", [] { ::raise(SIGKILL); }, 100 + SIGKILL},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const Ends ends = a_pipe();
    const pid_t runner = start(ends.writer, [&way] {
      relay_stderr();
      pid_t relay = -1;
      if (!within(5s, [&relay] { return (relay = find_relay()) > 0; })) ::_exit(kNoRelay);
      ::kill(relay, SIGSTOP);
      if (!within(5s, [relay] { return process_state(relay) == 'T'; })) ::_exit(kNoRelay);
      print_stderr("the last words\n");
      way.end();
    });
    ::close(ends.writer);
    const std::string got = read_all(ends.reader);
    ::close(ends.reader);
    EXPECT_EQ(finished(runner), way.code);
    EXPECT_EQ(got, "the last words\n");
  }
}

// How a job of a terminal's shell stood: the first signal that stopped it,
// and its wait status once it ended.
struct JobEnd {
  int stopped_by = 0;
  int status = -1;
};

// Runs `program` as an interactive shell runs a job: a runner leads the
// terminal's session as the shell, with `stty tostop` or without, and the
// program leads a process group of its own, in the foreground or the
// background, with the terminal as standard error. A job that stops is
// brought to the foreground and continued, as `fg` does. The runner writes
// how the job stood to `report` and ends once every process the job left
// (the relay) has.
pid_t start_job(const Ends& terminal, bool foreground, bool tostop, void (*program)(), int report) {
  const pid_t runner = ::fork();
  if (runner != 0) return runner;
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  ::close(terminal.reader);
  const int tty = terminal.writer;
  if (::setsid() < 0 || ::ioctl(tty, TIOCSCTTY, 0) != 0) ::_exit(kNoProgram);
  ::signal(SIGTTOU, SIG_IGN);  // the shell takes the terminal back
  termios modes{};
  ::tcgetattr(tty, &modes);
  modes.c_lflag = tostop ? (modes.c_lflag | TOSTOP) : (modes.c_lflag & ~TOSTOP);
  ::tcsetattr(tty, TCSANOW, &modes);
  const pid_t job = ::fork();
  if (job == 0) {
    ::setpgid(0, 0);
    if (foreground) ::tcsetpgrp(tty, ::getpid());
    ::signal(SIGTTOU, SIG_DFL);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::dup2(tty, STDERR_FILENO);
    ::close(tty);
    program();
    ::_exit(0);
  }
  ::setpgid(job, job);
  if (foreground) ::tcsetpgrp(tty, job);
  ::alarm(kRunnerSeconds);
  JobEnd end;
  for (;;) {
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (!WIFSTOPPED(status)) {
      end.status = status;
      break;
    }
    if (end.stopped_by == 0) end.stopped_by = WSTOPSIG(status);
    ::tcsetpgrp(tty, job);
    ::kill(-job, SIGCONT);
  }
  ::tcsetpgrp(tty, ::getpgrp());
  (void)!::write(report, &end, sizeof end);
  while (::wait(nullptr) > 0 || errno == EINTR) {
  }
  ::_exit(0);
}

// Reads the terminal until every writer has closed it, typing `key` once
// "ready" has arrived.
std::string read_terminal(int from, const char* key) {
  std::string got;
  char buf[4096];
  bool typed = key == nullptr;
  const auto deadline = Clock::now() + 60s;
  while (Clock::now() < deadline) {
    pollfd ready{from, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    const ssize_t n = ::read(from, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    if (!typed && got.find("ready") != std::string::npos) {
      typed = ::write(from, key, 1) == 1;
    }
  }
  std::erase(got, '\r');
  return got;
}

volatile sig_atomic_t g_continued = 0;

// Says it is ready, waits until it has been stopped and continued, then
// writes its last line.
void ready_then_last_words_once_continued() {
  struct sigaction on_continue {};
  on_continue.sa_handler = [](int) { g_continued = 1; };
  sigemptyset(&on_continue.sa_mask);
  ::sigaction(SIGCONT, &on_continue, nullptr);
  relay_stderr();
  print_stderr("ready\n");
  // The handler may run on the relay's watching thread.
  while (g_continued == 0)
    std::this_thread::sleep_for(10ms);
  print_stderr("the last words\n");
  deliver_stderr();
  ::_exit(0);
}

void last_words() {
  relay_stderr();
  print_stderr("the last words\n");
  deliver_stderr();
  ::_exit(0);
}

// The program in a terminal behaves as a job of its shell, though its relay
// is not in its process group: the terminal's Ctrl+C and Ctrl+Z reach the
// program, a job in the background that writes with `stty tostop` stops
// until it is in the foreground again, and without it writes on; its last
// line arrives.
TEST(StderrRelay, AJobInATerminalBehavesAsAShellsJob) {
  struct Case {
    const char* name;
    bool foreground;
    bool tostop;
    const char* key;  // typed once the program is ready
    void (*program)();
    int stopped_by;
    int status;  // as the runner's wait gives it
    const char* last;
  };
  const Case cases[] = {
      {"Ctrl+C", true, false, "\x03", ready_then_last_words_once_continued, 0, SIGINT, "ready\n"},
      {"Ctrl+Z, then fg", true, false, "\x1a", ready_then_last_words_once_continued, SIGTSTP, 0,
       "the last words\n"},
      {"in the background", false, false, nullptr, last_words, 0, 0, "the last words\n"},
      {"in the background, with tostop", false, true, nullptr, last_words, SIGTTOU, 0,
       "the last words\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ends terminal = a_terminal();
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const pid_t runner = start_job(terminal, c.foreground, c.tostop, c.program, report[1]);
    ::close(terminal.writer);
    ::close(report[1]);
    const std::string got = read_terminal(terminal.reader, c.key);
    ::close(terminal.reader);
    JobEnd end;
    EXPECT_EQ(::read(report[0], &end, sizeof end), static_cast<ssize_t>(sizeof end));
    ::close(report[0]);
    EXPECT_EQ(finished(runner), 0);
    EXPECT_EQ(end.stopped_by, c.stopped_by);
    EXPECT_EQ(end.status, c.status);
    EXPECT_NE(got.find(c.last), std::string::npos) << got;
  }
}

// A helper that cannot run: the program's writes still never wait for a
// reader that does not read, and standard error says why, once.
TEST(StderrRelay, WithoutItsHelperNoWriteWaitsAndItIsSaid) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("stderr-relay-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto make = [&dir](const char* name, const char* text, fs::perms perms) {
    std::ofstream(dir / name) << text;
    fs::permissions(dir / name, perms);
    return (dir / name).string();
  };
  struct Case {
    const char* name;
    std::string helper;
  };
  const Case cases[] = {
      {"missing", (dir / "wenvara-stderr").string()},
      {"not executable", make("not-executable", "#!/bin/sh\n", fs::perms::owner_read)},
      {"not a program", make("not-a-program", "not a program\n", fs::perms::owner_all)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ends ends = a_pipe();
    fill(ends.writer);
    int written[2];
    ASSERT_EQ(::pipe2(written, O_CLOEXEC), 0);
    const pid_t runner = start(ends.writer, [&c, &written] {
      relay_stderr_through(c.helper, RelayLimits{});
      ::alarm(20);
      write_lines(2000);
      print_stderr("the last words\n");
      (void)!::write(written[1], "w", 1);
      deliver_stderr();
      ::_exit(0);
    });
    ::close(ends.writer);
    ::close(written[1]);
    // Not a byte read until the program has written all.
    char byte = 0;
    EXPECT_EQ(::read(written[0], &byte, 1), 1);
    ::close(written[0]);
    const std::string got = read_all(ends.reader);
    ::close(ends.reader);
    EXPECT_EQ(finished(runner), 0);
    const std::string said = "wenvara: cannot run " + c.helper + " (";
    const std::size_t at = got.find(said);
    EXPECT_NE(at, std::string::npos) << got.substr(0, 300);
    EXPECT_EQ(got.find(said, at + 1), std::string::npos) << "said more than once";
    EXPECT_TRUE(got.ends_with("the last words\n"));
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wenvara_ui_lib::core
