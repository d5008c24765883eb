#pragma once

#include <expected>
#include <type_traits>
#include <utility>

#include <asio/awaitable.hpp>

#include "ipc/endpoint.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_ipc/error.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::ipc {

using CallResult = std::expected<tovrik_proto::ipc::ResponseBody, UiIpcError>;

namespace detail {
asio::awaitable<CallResult> call_method(const Endpoint& daemon, tovrik_proto::ipc::Method method);
}  // namespace detail

// Sends one request to the daemon on a connection of its own and returns its
// reply body. Takes any request kind and builds the Method here, before the
// coroutine starts: g++ 12 mishandles a temporary converted at a coroutine's
// call. It also destroys twice a temporary with a destructor that lives in a
// full-expression holding `co_await`, so a request carrying data is passed as
// a named local (std::move), never built inline in the co_await expression.
template <class M>
asio::awaitable<CallResult> call(const Endpoint& daemon, M&& method) {
  tovrik_proto::ipc::Method request(std::forward<M>(method));
  return detail::call_method(daemon, std::move(request));
}

// Transport failures become NotReachable (with the socket path), a daemon
// refusal keeps its code and message.
[[nodiscard]] UiIpcError to_ui_error(const tovrik_ipc::IpcError& error,
                                     const std::filesystem::path& socket);

}  // namespace wenvara_ui_lib::ipc
