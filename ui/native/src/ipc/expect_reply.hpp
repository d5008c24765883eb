#pragma once

#include <expected>
#include <utility>
#include <variant>

#include <asio/awaitable.hpp>

#include "ipc/call.hpp"
#include "ipc/ui_ipc_error.hpp"

namespace wenvara_ui_lib::ipc {

namespace detail {
template <class Kind>
asio::awaitable<std::expected<Kind, UiIpcError>> expect_kind(const Endpoint& daemon,
                                                             tovrik_proto::ipc::Method method) {
  auto body = co_await call_method(daemon, std::move(method));
  if (!body) co_return std::unexpected(std::move(body.error()));
  auto* kind = std::get_if<Kind>(&*body);
  if (kind == nullptr) co_return std::unexpected(UiIpcError::UnexpectedResponse{});
  co_return std::move(*kind);
}
}  // namespace detail

// One daemon request that accepts exactly one reply kind; any other kind is
// an unexpected response, a failed call is returned as it is.
template <class Kind, class M>
asio::awaitable<std::expected<Kind, UiIpcError>> expect_reply(const Endpoint& daemon, M&& method) {
  tovrik_proto::ipc::Method request(std::forward<M>(method));
  return detail::expect_kind<Kind>(daemon, std::move(request));
}

}  // namespace wenvara_ui_lib::ipc
