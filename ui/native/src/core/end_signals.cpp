#include "core/end_signals.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>

#include "core/fatal_signals.hpp"
#include "core/run_groups.hpp"
#include "core/stderr_relay.hpp"

namespace wenvara_ui_lib::core {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// Shared with the handler, so only lock-free atomics. The pipe is made once
// and never closed: a handler that began on another thread just as its
// EndSignals went may still write to it, and a closed number may be reused.
std::atomic<int> g_received{0};
std::atomic<bool> g_leaving{false};
std::atomic<int> g_wake{-1};
std::array<std::atomic<bool>, kSignals.size()> g_caught{};

// Async-signal-safe: sigaction only.
void restore_default_actions() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (g_caught[i].exchange(false)) ::sigaction(kSignals[i], &action, nullptr);
  }
}

// Ends the process by `signo` once the tool runs' groups are gone and what
// was written to standard error is delivered. The signal is blocked while
// its handler runs: unblocked, it lands at once.
void end_now(int signo) {
  kill_run_groups();
  deliver_stderr();
  restore_default_actions();
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signo);
}

extern "C" void on_end_signal(int signo) {
  const int saved_errno = errno;
  // A fault or an abort is ending the process already, by its own signal.
  if (fatal_end_begun()) return;
  int none = 0;
  if (g_received.compare_exchange_strong(none, signo) && !g_leaving.load()) {
    const char byte = 1;
    (void)!::write(g_wake.load(), &byte, 1);
  } else {
    end_now(signo);
  }
  errno = saved_errno;
}

// The pipe's read end, made on first use; -1 when the system gave none.
int wake_pipe() {
  static const int read_end = [] {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    g_wake.store(ends[1]);
    return ends[0];
  }();
  return read_end;
}

}  // namespace

EndSignals::EndSignals() : fd_(wake_pipe()) {
  if (fd_ < 0) return;
  // A signal an earlier EndSignals took is not this one's.
  char drained[16];
  while (::read(fd_, drained, sizeof drained) > 0) {
  }
  g_received.store(0);
  g_leaving.store(false);

  struct sigaction action {};
  action.sa_handler = &on_end_signal;
  action.sa_mask = end_signal_set();
  // Threads in the middle of a call carry on instead of seeing EINTR.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction before {};
    ::sigaction(kSignals[i], nullptr, &before);
    if (before.sa_handler == SIG_IGN) continue;
    g_caught[i].store(true);
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

EndSignals::~EndSignals() {
  restore_default_actions();
}

int EndSignals::received() {
  return g_received.load();
}

void EndSignals::leaving() {
  g_leaving.store(true);
}

sigset_t end_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signo : kSignals)
    sigaddset(&set, signo);
  return set;
}

}  // namespace wenvara_ui_lib::core
