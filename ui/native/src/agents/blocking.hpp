#pragma once

#include <exception>
#include <expected>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>
#include <asio/awaitable.hpp>

#include "core/runtime.hpp"
#include "ipc/ui_ipc_error.hpp"

namespace wenvara_ui_lib::agents {

// The path a failure of our own blocking work is reported under.
inline constexpr std::string_view kLocalPath = "<local>";

// Runs a blocking body on the pool; a body that throws becomes NotReachable
// "<local>" with the reason "{what} panicked: {}".
template <class F>
asio::awaitable<std::expected<std::invoke_result_t<F&>, ipc::UiIpcError>> on_blocking_pool(
    core::Runtime& runtime, std::string_view what, F work) {
  std::exception_ptr failure;
  try {
    co_return co_await core::run_blocking(runtime, std::move(work));
  } catch (...) {
    failure = std::current_exception();
  }
  co_return std::unexpected(ipc::UiIpcError::NotReachable{
      std::string(kLocalPath),
      fmt::format("{} panicked: {}", what, core::describe_failure(failure))});
}

}  // namespace wenvara_ui_lib::agents
