#include "core/fatal_signals.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "core/end_signals.hpp"
#include "core/run_groups.hpp"
#include "core/signal_stack.hpp"
#include "core/stderr_relay.hpp"

namespace wenvara_ui_lib::core {

namespace {

constexpr int kFailures[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kSent[] = {SIGQUIT, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                         SIGXFSZ, SIGIO,   SIGSTKFLT, SIGPWR};

std::atomic<bool> g_begun{false};

template <class F>
void for_each_sent(F f) {
  for (const int signo : kSent)
    f(signo);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo)
    f(signo);
}

// A fault the kernel raised comes again as the instruction runs again.
bool recurs(int signo, const siginfo_t* info) {
  const bool fault = signo == SIGSEGV || signo == SIGBUS || signo == SIGILL || signo == SIGFPE;
  return fault && info != nullptr && info->si_code > 0;
}

// Raised by the kernel for this process or by the process itself, rather
// than sent by another.
bool own(const siginfo_t* info) {
  return info == nullptr || info->si_code > 0 || info->si_pid == ::getpid();
}

// Async-signal-safe throughout.
extern "C" void on_fatal_signal(int signo, siginfo_t* info, void*) {
  const int saved_errno = errno;
  // Another's handler is at work and ends the process by its own signal.
  if (g_begun.exchange(true) && !own(info)) {
    errno = saved_errno;
    return;
  }
  kill_run_groups();
  deliver_stderr();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signo, &fallback, nullptr);
  // A fault comes again with its own details for the core dump. Any other is
  // raised again, and lands as soon as it is let through: nothing blocked
  // meanwhile comes before it.
  if (!recurs(signo, info)) {
    ::raise(signo);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signo);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  }
  errno = saved_errno;
}

}  // namespace

void catch_fatal_signals() noexcept {
  use_signal_stack_for_good();
  struct sigaction action {};
  action.sa_sigaction = &on_fatal_signal;
  action.sa_mask = end_signal_set();
  for (const int signo : kFailures)
    sigaddset(&action.sa_mask, signo);
  for_each_sent([&](int signo) { sigaddset(&action.sa_mask, signo); });
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (const int signo : kFailures)
    ::sigaction(signo, &action, nullptr);
  // Those another part of the process took before, or that it ignores, stay
  // theirs.
  for_each_sent([&](int signo) {
    struct sigaction before {};
    if (::sigaction(signo, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) {
      ::sigaction(signo, &action, nullptr);
    }
  });
}

sigset_t fatal_request_set() noexcept {
  sigset_t set;
  sigemptyset(&set);
  for_each_sent([&](int signo) { sigaddset(&set, signo); });
  return set;
}

bool fatal_end_begun() noexcept {
  return g_begun.load();
}

}  // namespace wenvara_ui_lib::core
