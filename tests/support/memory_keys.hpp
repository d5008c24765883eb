#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tovrik_keystore/key_provider.hpp"

namespace tovrik_keystore::testing {

// A key provider over one in-memory slot; `load_or_create` fills an empty
// slot with a fixed key made from `seed`, and `unreachable` makes every call
// fail as a missing Secret Service would.
struct MemoryKeys {
  std::shared_ptr<std::optional<tovrik_proto::SecretString>> slot =
      std::make_shared<std::optional<tovrik_proto::SecretString>>();
  char seed = 'k';
  bool unreachable = false;

  [[nodiscard]] KeyProvider provider() const {
    auto state = slot;
    const char fill = seed;
    const bool down = unreachable;
    return KeyProvider{
        .load = [state, down]() -> KeyProvider::Result {
          if (down) return std::unexpected(std::string("Secret Service: not running"));
          if (!*state) return std::unexpected(std::string("no key"));
          return **state;
        },
        .load_or_create = [state, fill, down]() -> KeyProvider::Result {
          if (down) return std::unexpected(std::string("Secret Service: not running"));
          if (!*state) *state = tovrik_proto::SecretString(std::string(key_bytes, fill));
          return **state;
        },
    };
  }
};

}  // namespace tovrik_keystore::testing
