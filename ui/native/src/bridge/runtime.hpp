#pragma once

#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>

namespace wenvara_ui_lib::bridge {

// The async runtime of the commands: worker threads that run command tasks,
// and a pool for blocking work that tasks await. Made on first use and kept
// until the process ends.
struct Runtime {
  asio::io_context& io;
  asio::thread_pool& blocking;
};

Runtime runtime();

}  // namespace wenvara_ui_lib::bridge

#include <asio/co_spawn.hpp>
#include <asio/use_awaitable.hpp>
#include <type_traits>
#include <utility>

namespace wenvara_ui_lib::bridge {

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
asio::awaitable<std::invoke_result_t<F&>> run_blocking(F work) {
  auto task = detail::call_blocking(std::move(work));
  co_return co_await asio::co_spawn(runtime().blocking.get_executor(), std::move(task),
                                    asio::use_awaitable);
}

}  // namespace wenvara_ui_lib::bridge
