#include "vault/lock.hpp"

#include <asio/post.hpp>

#include "clipboard/clipboard_host.hpp"
#include "ipc/expect_reply.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::vault {

asio::awaitable<std::expected<void, ipc::UiIpcError>> lock_now(core::Services& svc) {
  svc.grants.clear();
  // A value we copied must not outlive the unlocked vault on the clipboard.
  // The clear is handed to the runtime's urgent thread and runs beside the
  // lock: it never waits behind the blocking pool's slow work (tool runs,
  // imports), and a slow clipboard never delays locking. Only the copy made
  // before the lock is cleared. Best effort: no clipboard (headless) or a
  // failed clear does not stop the lock.
  if (const auto token = svc.clipboard.book.last_token()) {
    asio::post(svc.runtime.urgent(), [&clipboard = svc.clipboard, token = *token] {
      try {
        (void)clipboard::clear_if_matches(clipboard, token);
      } catch (...) {  // nobody awaits it, and the pool thread must not end
      }
    });
  }
  auto ok = co_await ipc::expect_reply<tovrik_proto::ipc::reply::Ok>(
      svc.daemon, tovrik_proto::ipc::method::Lock{});
  if (!ok) co_return std::unexpected(std::move(ok.error()));
  co_return std::expected<void, ipc::UiIpcError>{};
}

}  // namespace wenvara_ui_lib::vault
