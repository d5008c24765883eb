#pragma once

#include <expected>
#include <utility>

#include <asio/awaitable.hpp>

#include "core/command.hpp"
#include "ipc/endpoint.hpp"
#include "ipc/expect_reply.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_proto/ipc/response_body.hpp"
#include "tovrik_proto/secret_meta.hpp"

// One daemon step of a secret command: one request on its own connection,
// exactly one accepted reply kind (any other is unexpected_response), a
// daemon refusal or a transport failure returned unchanged.

namespace wenvara_ui_lib::secrets {

using core::Task;

// The reply of kind `Kind` to `method`.
// Takes the method by reference: a request built as a temporary inside a
// co_await expression is destroyed twice by g++ 12.
template <class Kind, class M>
Task<Kind> step(const ipc::Endpoint& daemon, M&& method) {
  return ipc::expect_reply<Kind>(daemon, std::forward<M>(method));
}

// A step whose reply carries nothing the command keeps.
template <class Kind, class M>
Task<core::Null> step_unit(const ipc::Endpoint& daemon, M method) {
  auto r = co_await step<Kind>(daemon, std::move(method));
  if (!r) co_return std::unexpected(std::move(r.error()));
  co_return core::Null{};
}

// A step answered with `describe`: the changed secret, its statistics dropped.
template <class M>
Task<tovrik_proto::SecretMeta> step_secret(const ipc::Endpoint& daemon, M method) {
  auto d = co_await step<tovrik_proto::ipc::reply::Describe>(daemon, std::move(method));
  if (!d) co_return std::unexpected(std::move(d.error()));
  co_return std::move(d->secret);
}

}  // namespace wenvara_ui_lib::secrets
