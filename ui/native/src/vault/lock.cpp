#include "vault/lock.hpp"

#include "bridge/runtime.hpp"
#include "clipboard/clipboard_host.hpp"
#include "ipc/expect_reply.hpp"
#include "otp_live/grants.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::vault {

asio::awaitable<std::expected<void, ipc::UiIpcError>> lock_now() {
  otp_live::clear();
  // A value we copied must not outlive the unlocked vault on the clipboard.
  // Best effort: no clipboard (headless) or a failed clear does not stop the lock.
  auto clear_ours = [] { return clipboard::clear_last_write(); };
  (void)co_await bridge::run_blocking(std::move(clear_ours));
  tovrik_proto::ipc::Method request = tovrik_proto::ipc::method::Lock{};
  auto ok = co_await ipc::expect_reply<tovrik_proto::ipc::reply::Ok>(std::move(request));
  if (!ok) co_return std::unexpected(std::move(ok.error()));
  co_return std::expected<void, ipc::UiIpcError>{};
}

}  // namespace wenvara_ui_lib::vault
