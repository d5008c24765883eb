#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

#include "tovrik_proto/secret_string.hpp"

namespace tovrik_keystore {

// Size of the per-user key that seals entry files.
inline constexpr std::size_t key_bytes = 32;

// Where the per-user key comes from. The product reads it from the Secret
// Service; tests hand in a key held in memory. Each call returns the key in a
// wiping buffer, or a short reason why there is none (no service, no key).
struct KeyProvider {
  using Result = std::expected<tovrik_proto::SecretString, std::string>;

  // The stored key; never creates one, so reading cannot change the user's keyring.
  std::function<Result()> load;
  // The stored key, after storing a fresh random one if there was none.
  std::function<Result()> load_or_create;
};

}  // namespace tovrik_keystore
