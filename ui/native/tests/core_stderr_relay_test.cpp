// Standard error through the relay: a reader that stopped reading never
// holds a writer up, what is read arrives, and the real standard error's
// description, which others may share, keeps its blocking mode. Each case
// runs in a child of its own, since descriptor 2 belongs to the process.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/stderr_print.hpp"
#include "core/stderr_relay.hpp"

namespace wenvara_ui_lib::core {
namespace {

using namespace std::chrono_literals;

// Exit codes of the child.
constexpr int kShared = 3;  // the real description was made non-blocking

// A pipe whose buffer is full; the write end is blocking again.
void fill(int write_end) {
  const int flags = ::fcntl(write_end, F_GETFL);
  ::fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
  const std::string block(65536, 'x');
  while (::write(write_end, block.data(), block.size()) > 0) {
  }
  ::fcntl(write_end, F_SETFL, flags);
}

// Runs `body` in a child whose standard error is the write end of `ends`,
// and gives its wait status; a child still held after 20 s is ended by
// SIGALRM.
template <class Body>
int in_child(const int (&ends)[2], Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(20);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
    body();
    ::_exit(0);
  }
  ::close(ends[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// Every way a line reaches descriptor 2: ours, stdio's, a plain write.
void write_lines(int count) {
  for (int i = 0; i < count; ++i) {
    print_stderr("line {}\n", i);
    std::fprintf(stderr, "stdio line %d\n", i);
    (void)!::write(STDERR_FILENO, "plain line\n", 11);
  }
}

TEST(StderrRelay, AReaderThatStoppedReadingHoldsNoWriterUp) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  fill(ends[1]);
  const int status = in_child(ends, [] {
    const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    relay_stderr();
    write_lines(20000);
    drain_stderr(200ms);
    if ((::fcntl(real, F_GETFL) & O_NONBLOCK) != 0) ::_exit(kShared);
  });
  ::close(ends[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

TEST(StderrRelay, WhatIsReadArrivesInOrder) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const int status = in_child(ends, [] {
    relay_stderr();
    print_stderr("first\n");
    std::fputs("second\n", stderr);
    drain_stderr(10s);
  });
  std::string got;
  char buf[256];
  for (ssize_t n; (n = ::read(ends[0], buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(n));
  ::close(ends[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_EQ(got, "first\nsecond\n");
}

}  // namespace
}  // namespace wenvara_ui_lib::core
