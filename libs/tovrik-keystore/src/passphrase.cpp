/*
 * Works out the account name, fetches that entry through the given store and sorts the result into
 * found, not found or failed.
 */
#include "tovrik_keystore/passphrase.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "tovrik_proto/text/utf8.hpp"

namespace tovrik_keystore {

std::optional<std::string> passphrase_account() {
  // An empty `USERNAME` still counts as set, so it does not fall back to the login name.
  if (const char* name = std::getenv("USERNAME");
      name != nullptr && tovrik_proto::text::is_valid_utf8(name)) {
    return std::string(name);
  }
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr &&
                                                tovrik_proto::text::is_valid_utf8(entry->pw_name)) {
    return std::string(entry->pw_name);
  }
  return std::nullopt;
}

StoredPassphrase read_passphrase(const Keystore& store) {
  const auto account = passphrase_account();
  if (!account) return {StoredPassphrase::Failed{"%USERNAME% is not set"}};

  auto bytes = store.get(passphrase_service, *account);
  if (!bytes) {
    // Only a missing entry is NotFound; a missing key or a damaged file must stay visible as
    // Failed.
    if (bytes.error().kind == KeystoreError::Kind::NotFound) return {StoredPassphrase::NotFound{}};
    return {StoredPassphrase::Failed{bytes.error().display()}};
  }
  if (!tovrik_proto::text::is_valid_utf8(bytes->view())) {
    return {StoredPassphrase::Failed{"stored passphrase is not UTF-8"}};
  }
  // Empty text passes the UTF-8 check above, so this line is what keeps Found from holding an
  // empty passphrase.
  if (bytes->empty()) return {StoredPassphrase::NotFound{}};
  return {StoredPassphrase::Found{std::move(*bytes)}};
}

}  // namespace tovrik_keystore
