#pragma once

#include <expected>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "ipc/ui_ipc_error.hpp"

namespace wenvara_ui_lib::vault {

// Locks the vault: every live one-time-code grant is dropped first, and stays
// dropped when the daemon cannot be reached or refuses. The page's lock
// command and the tray's "Lock now" both come here.
asio::awaitable<std::expected<void, ipc::UiIpcError>> lock_now(core::Services& svc);

}  // namespace wenvara_ui_lib::vault
