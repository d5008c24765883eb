#include "core/runtime.hpp"

#include <pthread.h>

#include "core/child_process.hpp"
#include "core/signal_stack.hpp"
#include "core/spawn.hpp"

namespace wenvara_ui_lib::core {

Runtime::Runtime(int workers, int blocking_threads)
    : io_(workers),
      keep_running_(io_.get_executor()),
      blocking_(static_cast<std::size_t>(blocking_threads)) {
  workers_.reserve(static_cast<std::size_t>(workers));
  for (int i = 0; i < workers; ++i) {
    workers_.emplace_back([this] {
      pthread_setname_np(pthread_self(), "wenvara-worker");
      const SignalStack signal_stack;
      io_.run();
    });
  }
}

Runtime::~Runtime() {
  stop();
}

void Runtime::end_child_runs() {
  // Every run ends its own child in parallel: the grace, the bounded reap
  // after SIGKILL, and a little for the runs to notice.
  (void)children_.end_all(kQuitGrace + kKilledReapBound + std::chrono::milliseconds(500));
}

void Runtime::stop() {
  if (stopped_) return;
  stopped_ = true;
  // First, so that pool threads waiting on a helper program come free.
  end_child_runs();
  keep_running_.reset();
  io_.stop();
  for (std::thread& t : workers_)
    t.join();
  blocking_.stop();
  blocking_.join();
  urgent_.join();  // its work is short: it is let finish
}

std::string describe_failure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace wenvara_ui_lib::core
