#pragma once

#include "tovrik_keystore/key_provider.hpp"

namespace tovrik_keystore {

// The per-user key kept in the Secret Service (default collection, schema
// "org.wenvara.Keystore"), made on the first `load_or_create`. Both calls
// block on D-Bus; run them on the blocking pool.
[[nodiscard]] KeyProvider secret_service_keys();

}  // namespace tovrik_keystore
