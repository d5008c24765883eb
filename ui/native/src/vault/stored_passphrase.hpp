#pragma once

#include <expected>
#include <optional>
#include <string>

#include <asio/awaitable.hpp>

#include "tovrik_keystore/key_provider.hpp"
#include "tovrik_keystore/passphrase.hpp"

namespace wenvara_ui_lib::keystore {

using tovrik_keystore::StoredPassphrase;

// The vault passphrase the daemon stored for this user, opened with the
// per-user key from the Secret Service. Blocks; nothing is cached.
[[nodiscard]] StoredPassphrase read_passphrase();

// `read_passphrase` on the blocking pool; a failed task gives the failure's
// description instead.
asio::awaitable<std::expected<StoredPassphrase, std::string>> keystore_read_task();

// Whether a passphrase is stored, found on the blocking pool. The passphrase
// never leaves the task; a failed task counts as none stored.
asio::awaitable<bool> keystore_probe_task();

namespace testing {
// Test seam: entries are opened with this key instead of the Secret Service's;
// nullopt puts the Secret Service back. The product never calls it.
void set_key_provider(std::optional<tovrik_keystore::KeyProvider> keys);
}  // namespace testing

}  // namespace wenvara_ui_lib::keystore
