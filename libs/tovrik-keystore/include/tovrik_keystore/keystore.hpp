#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "tovrik_keystore/error.hpp"
#include "tovrik_keystore/key_provider.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_keystore {

// The key-store operation the application needs: the decrypted content of one
// entry, in a buffer the caller owns and that wipes itself.
class Keystore {
 public:
  virtual ~Keystore() = default;
  // Blocks (file read and key lookup); run it on the blocking pool.
  [[nodiscard]] virtual std::expected<tovrik_proto::SecretString, KeystoreError> get(
      std::string_view service, std::string_view account) const = 0;
};

// The folder that holds `Wenvara/keystore`: `LOCALAPPDATA` unchanged when set
// (even empty), else `USERPROFILE`/AppData/Local; on Linux, where neither is
// normally set, `XDG_DATA_HOME` (when absolute), else the home folder's
// `.local/share`. Read afresh on every call.
[[nodiscard]] std::expected<std::filesystem::path, KeystoreError> keystore_root();

// root/Wenvara/keystore/<encoded service>/<encoded account>.dpapi. The suffix
// is kept so that the daemon that writes entries and this reader agree on
// one layout on every platform.
[[nodiscard]] std::expected<std::filesystem::path, KeystoreError> entry_path(
    const std::filesystem::path& root, std::string_view service, std::string_view account);

// Path in double quotation marks with each backslash doubled, as error texts show it.
[[nodiscard]] std::string debug_path(const std::filesystem::path& path);

// Entries are files sealed by `protect` under the per-user key from `keys`.
class FileKeystore final : public Keystore {
 public:
  explicit FileKeystore(KeyProvider keys) : keys_(std::move(keys)) {}

  [[nodiscard]] std::expected<tovrik_proto::SecretString, KeystoreError> get(
      std::string_view service, std::string_view account) const override;

  // `get` below an explicit root instead of `keystore_root()`.
  [[nodiscard]] std::expected<tovrik_proto::SecretString, KeystoreError> get_at(
      const std::filesystem::path& root, std::string_view service, std::string_view account) const;

 private:
  KeyProvider keys_;
};

}  // namespace tovrik_keystore
