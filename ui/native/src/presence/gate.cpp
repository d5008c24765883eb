/*
 * Turns one presence prompt into go or no-go through two nested `expected` layers: the outer one
 * fails with the blocking task, the inner one with the prompt.
 */
#include "presence/gate.hpp"

namespace wenvara_ui_lib::presence {

asio::awaitable<std::expected<tovrik_presence::PresenceAnswer, std::string>> presence_check_task(
    core::Services& svc, std::string reason) {
  const tovrik_presence::PresenceProvider* provider = svc.presence;
  // `mutable` lets the lambda move its reason out, so a second run would prompt with a moved-from
  // text.
  auto ask = [provider, reason = std::move(reason)]() mutable {
    return provider->authenticate(std::move(reason));
  };
  co_return co_await core::try_blocking(svc.runtime, "biometrics", std::move(ask));
}

asio::awaitable<std::expected<void, ipc::UiIpcError>> require_biometric(core::Services& svc,
                                                                        std::string reason) {
  auto task = co_await presence_check_task(svc, std::move(reason));
  if (!task) co_return std::unexpected(ipc::UiIpcError::NotReachable{"<local>", task.error()});
  const tovrik_presence::PresenceAnswer& answer = *task;
  // This must come before `!*answer`: only an answer without an error holds the yes or no that is
  // read there.
  if (!answer) {
    co_return std::unexpected(ipc::UiIpcError::Daemon{"biometrics_failed", answer.error()});
  }
  if (!*answer) {
    co_return std::unexpected(
        ipc::UiIpcError::Daemon{"biometrics_denied", "biometric authentication was denied"});
  }
  co_return std::expected<void, ipc::UiIpcError>{};
}

}  // namespace wenvara_ui_lib::presence
