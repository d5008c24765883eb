/*
 * Opens the file keystore with a key provider and reads the passphrase, either directly or as a
 * task on the blocking pool; the probe reduces the result to a yes or no inside its task.
 */
#include "vault/stored_passphrase.hpp"

#include <string.h>

#include <variant>

#include "tovrik_keystore/keystore.hpp"
#include "tovrik_keystore/secret_service.hpp"

namespace wenvara_ui_lib::vault {

StoredPassphrase read_passphrase(const core::Services& svc) {
  // The provider is copied out of the services because the keystore takes it by move.
  tovrik_keystore::KeyProvider keys = svc.keys ? *svc.keys : tovrik_keystore::secret_service_keys();
  return tovrik_keystore::read_passphrase(tovrik_keystore::FileKeystore(std::move(keys)));
}

asio::awaitable<std::expected<StoredPassphrase, std::string>> keystore_read_task(
    core::Services& svc) {
  auto read = [&svc] { return read_passphrase(svc); };
  co_return co_await core::try_blocking(svc.runtime, "keystore", std::move(read));
}

asio::awaitable<bool> keystore_probe_task(core::Services& svc) {
  auto probe = [&svc] {
    StoredPassphrase read = read_passphrase(svc);
    // The found passphrase wipes itself; the failure text is wiped too.
    if (auto* failed = std::get_if<StoredPassphrase::Failed>(&read.value)) {
      explicit_bzero(failed->reason.data(), failed->reason.size());
    }
    return std::holds_alternative<StoredPassphrase::Found>(read.value);
  };
  auto found = co_await core::try_blocking(svc.runtime, "keystore", std::move(probe));
  // A failed task gives false here; `*found` is read only after a success.
  co_return found&&* found;
}

}  // namespace wenvara_ui_lib::vault
