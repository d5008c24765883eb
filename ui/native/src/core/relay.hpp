#pragma once

#include <expected>
#include <type_traits>
#include <utility>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "ipc/expect_reply.hpp"
#include "ipc/ui_ipc_error.hpp"

// A page command that is one daemon request: its arguments become the
// request, exactly one reply kind is accepted, and the result comes from it.
// A relay is described by a small record
//   struct R {
//     using Args = …;  using Kind = tovrik_proto::ipc::reply::…;
//     static Method request(Args&&);
//     static Result result(Kind&&);
//     static std::expected<void, ipc::UiIpcError> check(const Args&);  // optional
//   };
// and registered as `core::command<&core::relay<R>>("name")`.

namespace wenvara_ui_lib::core {

template <class R>
using RelayResult = decltype(R::result(std::declval<typename R::Kind&&>()));

template <class R>
asio::awaitable<std::expected<RelayResult<R>, ipc::UiIpcError>> relay(typename R::Args args,
                                                                      Services& svc) {
  if constexpr (requires { R::check(args); }) {
    if (auto checked = R::check(args); !checked)
      co_return std::unexpected(std::move(checked.error()));
  }
  auto request = R::request(std::move(args));
  auto reply = co_await ipc::expect_reply<typename R::Kind>(svc.daemon, std::move(request));
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  co_return R::result(std::move(*reply));
}

}  // namespace wenvara_ui_lib::core
