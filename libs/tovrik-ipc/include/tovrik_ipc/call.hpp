#pragma once

#include <expected>

#include <asio/awaitable.hpp>

#include "tovrik_ipc/client.hpp"
#include "tovrik_ipc/error.hpp"
#include "tovrik_ipc/frame.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace tovrik_ipc {

// One request and its reply over a connected client, which it consumes: a
// fresh request id, the envelope, one frame each way, the reply read in full,
// then its id compared with ours before its status is looked at.
asio::awaitable<std::expected<tovrik_proto::ipc::ResponseBody, IpcError>> call_impl(
    Client client, const tovrik_proto::ipc::Method& method, ExchangeOptions options = {});

}  // namespace tovrik_ipc
