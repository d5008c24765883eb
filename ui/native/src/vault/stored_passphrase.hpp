#pragma once

#include <expected>
#include <string>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "tovrik_keystore/passphrase.hpp"

namespace wenvara_ui_lib::vault {

using tovrik_keystore::StoredPassphrase;

// The vault passphrase the daemon stored for this user, opened with the
// services' key (the Secret Service's unless replaced). Blocks; nothing is
// cached.
[[nodiscard]] StoredPassphrase read_passphrase(const core::Services& svc);

// `read_passphrase` on the blocking pool; a failed task gives "keystore task
// panicked: {}" instead.
asio::awaitable<std::expected<StoredPassphrase, std::string>> keystore_read_task(
    core::Services& svc);

// Whether a passphrase is stored, found on the blocking pool. The passphrase
// never leaves the task; a failed task counts as none stored.
asio::awaitable<bool> keystore_probe_task(core::Services& svc);

}  // namespace wenvara_ui_lib::vault
