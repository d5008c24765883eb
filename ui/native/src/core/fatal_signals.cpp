#include "core/fatal_signals.hpp"

#include <signal.h>

#include "core/run_groups.hpp"
#include "core/stderr_relay.hpp"

namespace wenvara_ui_lib::core {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// Async-signal-safe throughout.
extern "C" void on_fatal_signal(int signo, siginfo_t* info, void*) {
  kill_run_groups();
  deliver_stderr();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signo, &fallback, nullptr);
  // A fault the kernel raised comes again as the instruction runs again,
  // with its own details for the core dump. Any other is raised again: it
  // stays blocked, and lands as the handler returns.
  const bool fault = info != nullptr && info->si_code > 0 && signo != SIGABRT && signo != SIGTRAP;
  if (!fault) ::raise(signo);
}

}  // namespace

void catch_fatal_signals() noexcept {
  struct sigaction action {};
  action.sa_sigaction = &on_fatal_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  for (const int signo : kSignals) {
    ::sigaction(signo, &action, nullptr);
  }
}

}  // namespace wenvara_ui_lib::core
