#include "vault/lock.hpp"

#include "clipboard/clipboard_host.hpp"
#include "ipc/expect_reply.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::vault {

asio::awaitable<std::expected<void, ipc::UiIpcError>> lock_now(core::Services& svc) {
  svc.grants.clear();
  // A value we copied must not outlive the unlocked vault on the clipboard.
  // Best effort: no clipboard (headless) or a failed clear does not stop the lock.
  auto clear_ours = [&svc] { return clipboard::clear_last_write(svc.clipboard); };
  (void)co_await core::try_blocking(svc.runtime, "clipboard", std::move(clear_ours));
  auto ok = co_await ipc::expect_reply<tovrik_proto::ipc::reply::Ok>(
      svc.daemon, tovrik_proto::ipc::method::Lock{});
  if (!ok) co_return std::unexpected(std::move(ok.error()));
  co_return std::expected<void, ipc::UiIpcError>{};
}

}  // namespace wenvara_ui_lib::vault
