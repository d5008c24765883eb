#pragma once

#include <exception>
#include <expected>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include "core/child_runs.hpp"

namespace wenvara_ui_lib::core {

// The async runtime of the commands: worker threads that run command tasks,
// a pool for blocking work that tasks await, and the helper programs that
// work runs. Stopping (or destroying) it ends every helper program and every
// task still running and joins the threads.
class Runtime {
 public:
  explicit Runtime(int workers = 4, int blocking_threads = 8);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  [[nodiscard]] asio::io_context& io() { return io_; }
  [[nodiscard]] asio::thread_pool& blocking() { return blocking_; }
  // One thread of its own for short blocking work that must not queue
  // behind the pool's slow work (tool runs, imports): clearing the clipboard
  // when the vault locks.
  [[nodiscard]] asio::thread_pool& urgent() { return urgent_; }
  // The helper programs the blocking work runs (`run_child`).
  [[nodiscard]] ChildRuns& children() { return children_; }

  // Ends every helper program still running (SIGTERM, then SIGKILL) and
  // waits a bounded time for their runs to reap them; no run starts after.
  // For quitting, where the pool is not joined.
  void end_child_runs();

  // Ends the helper programs and every task and joins the workers; later
  // calls do nothing. Never call it from a worker of this runtime.
  void stop();

 private:
  ChildRuns children_;
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> keep_running_;
  asio::thread_pool blocking_;
  asio::thread_pool urgent_{1};
  std::vector<std::thread> workers_;
  bool stopped_ = false;
};

namespace detail {
template <class F>
asio::awaitable<std::invoke_result_t<F&>> call_blocking(F work) {
  co_return work();
}
}  // namespace detail

// Runs blocking work on the blocking pool and resumes the awaiting task on its
// own executor with the result. An exception thrown by the work reaches the
// awaiting task. The work travels as a coroutine parameter, not as a lambda
// capture: g++ 12 copies a coroutine's parameter into a capturing coroutine
// lambda bitwise, leaving short strings pointing into the old frame.
template <class F>
asio::awaitable<std::invoke_result_t<F&>> run_blocking(Runtime& runtime, F work) {
  auto task = detail::call_blocking(std::move(work));
  co_return co_await asio::co_spawn(runtime.blocking().get_executor(), std::move(task),
                                    asio::use_awaitable);
}

// The text of a failure that escaped a blocking job.
[[nodiscard]] std::string describe_failure(const std::exception_ptr& failure);

// `run_blocking`, with a job that threw turned into "{what} task panicked: {}".
template <class F>
asio::awaitable<std::expected<std::invoke_result_t<F&>, std::string>> try_blocking(
    Runtime& runtime, std::string_view what, F work) {
  std::exception_ptr failure;
  try {
    co_return co_await run_blocking(runtime, std::move(work));
  } catch (...) {
    failure = std::current_exception();
  }
  co_return std::unexpected(fmt::format("{} task panicked: {}", what, describe_failure(failure)));
}

}  // namespace wenvara_ui_lib::core
