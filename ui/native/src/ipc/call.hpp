#pragma once

#include <expected>

#include <asio/awaitable.hpp>

#include "ipc/ui_ipc_error.hpp"
#include "tovrik_ipc/error.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::ipc {

// Sends one request to the daemon and returns its reply body. The socket path
// is resolved afresh on every call; nothing is kept between calls. Pass a
// named Method (std::move): g++ 12 mishandles a temporary converted at a
// coroutine's call.
asio::awaitable<std::expected<tovrik_proto::ipc::ResponseBody, UiIpcError>> call(
    tovrik_proto::ipc::Method method);

// Transport failures become NotReachable (with the socket path, resolved
// again), a daemon refusal keeps its code and message.
[[nodiscard]] UiIpcError to_ui_error(const tovrik_ipc::IpcError& error);

}  // namespace wenvara_ui_lib::ipc
