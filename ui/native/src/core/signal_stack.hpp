#pragma once

#include <cstddef>

// A stack of its own for the calling thread's signal handlers, so that a
// stack overflow, which leaves no room on the thread's stack for a handler's
// frame, still runs the fatal signals' handler (fatal_signals.hpp). A thread
// that already has one (the address sanitizer gives each thread its own)
// keeps it. Threads the libraries start have none: where the handler cannot
// run, standard error's relay ends the tool runs (run_groups.hpp).

namespace wenvara_ui_lib::core {

// For a thread that lives as long as the process: the stack is never freed.
void use_signal_stack_for_good() noexcept;

// For a thread of ours that ends: the stack goes with this, which must be
// before the thread ends.
class SignalStack {
 public:
  SignalStack() noexcept;
  ~SignalStack();
  SignalStack(const SignalStack&) = delete;
  SignalStack& operator=(const SignalStack&) = delete;

 private:
  void* stack_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace wenvara_ui_lib::core
