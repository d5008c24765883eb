#include "presence/gate.hpp"

#include <atomic>
#include <exception>

#include <fmt/format.h>

#include "bridge/runtime.hpp"

namespace wenvara_ui_lib {

namespace {
std::atomic<const tovrik_presence::PresenceProvider*> injected{nullptr};
}  // namespace

const tovrik_presence::PresenceProvider& presence_provider() {
  const auto* p = injected.load();
  return p != nullptr ? *p : tovrik_presence::system_provider();
}

void testing::set_presence_provider(const tovrik_presence::PresenceProvider* provider) {
  injected.store(provider);
}

asio::awaitable<std::expected<tovrik_presence::PresenceAnswer, std::string>> presence_check_task(
    std::string reason) {
  std::string failure;
  try {
    // A named closure moved in: g++ 12 copies a temporary closure into a
    // coroutine's parameter bitwise, leaving a short string pointing at the
    // temporary.
    auto ask = [reason = std::move(reason)]() mutable {
      return presence_provider().authenticate(std::move(reason));
    };
    co_return co_await bridge::run_blocking(std::move(ask));
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown failure";
  }
  co_return std::unexpected(fmt::format("biometrics task panicked: {}", failure));
}

asio::awaitable<std::expected<void, ipc::UiIpcError>> require_biometric(std::string reason) {
  auto task = co_await presence_check_task(std::move(reason));
  if (!task) co_return std::unexpected(ipc::UiIpcError::NotReachable{"<local>", task.error()});
  const tovrik_presence::PresenceAnswer& answer = *task;
  if (!answer)
    co_return std::unexpected(ipc::UiIpcError::Daemon{"biometrics_failed", answer.error()});
  if (!*answer) {
    co_return std::unexpected(
        ipc::UiIpcError::Daemon{"biometrics_denied", "biometric authentication was denied"});
  }
  co_return std::expected<void, ipc::UiIpcError>{};
}

}  // namespace wenvara_ui_lib
