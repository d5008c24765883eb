#pragma once

#include <expected>
#include <utility>
#include <variant>

#include <asio/awaitable.hpp>

#include "ipc/call.hpp"
#include "ipc/ui_ipc_error.hpp"

namespace wenvara_ui_lib::ipc {

// One daemon request that accepts exactly one reply kind; any other kind is
// an unexpected response, a failed call is returned as it is. Pass a named
// Method (std::move): g++ 12 mishandles a temporary converted at a coroutine call.
template <class Kind>
asio::awaitable<std::expected<Kind, UiIpcError>> expect_reply(tovrik_proto::ipc::Method method) {
  auto body = co_await call(std::move(method));
  if (!body) co_return std::unexpected(std::move(body.error()));
  auto* kind = std::get_if<Kind>(&*body);
  if (kind == nullptr) co_return std::unexpected(UiIpcError::UnexpectedResponse{});
  co_return std::move(*kind);
}

}  // namespace wenvara_ui_lib::ipc
