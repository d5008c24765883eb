#pragma once

#include <optional>
#include <string>
#include <variant>

#include "tovrik_keystore/keystore.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_keystore {

// Service name of the entry that holds the vault passphrase.
inline constexpr std::string_view passphrase_service = "wenvara-passphrase";

// The outcome of reading the stored vault passphrase.
struct StoredPassphrase {
  // Never empty; the holder's copy wipes itself.
  struct Found {
    tovrik_proto::SecretString passphrase;
  };
  // No entry, or an entry whose plaintext is empty.
  struct NotFound {};
  // The entry could not be read; the text says why and never carries the value.
  struct Failed {
    std::string reason;
  };

  std::variant<Found, NotFound, Failed> value;
};

// The entry's account name: `USERNAME` unchanged when set and valid UTF-8,
// else the login name of the real user id (Linux leaves `USERNAME` unset).
[[nodiscard]] std::optional<std::string> passphrase_account();

// Reads the vault passphrase through `store` and classifies the outcome.
// Blocks; run it on the blocking pool. Nothing is cached: every call reads
// the environment and the entry again.
[[nodiscard]] StoredPassphrase read_passphrase(const Keystore& store);

}  // namespace tovrik_keystore
