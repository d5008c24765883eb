#include "bridge/runtime.hpp"

#include <pthread.h>

#include <thread>

#include <asio/executor_work_guard.hpp>

namespace wenvara_ui_lib::bridge {

namespace {

constexpr int kWorkers = 4;
constexpr int kBlockingThreads = 8;

struct RuntimeState {
  asio::io_context io{kWorkers};
  asio::executor_work_guard<asio::io_context::executor_type> keep_running{io.get_executor()};
  asio::thread_pool blocking{kBlockingThreads};

  RuntimeState() {
    for (int i = 0; i < kWorkers; ++i) {
      std::thread([this] {
        pthread_setname_np(pthread_self(), "wenvara-worker");
        io.run();
      }).detach();
    }
  }
};

}  // namespace

Runtime runtime() {
  // Never destroyed: worker threads may still be running commands when the
  // process exits, and must not meet a dead context.
  static RuntimeState* state = new RuntimeState;
  return {state->io, state->blocking};
}

}  // namespace wenvara_ui_lib::bridge
