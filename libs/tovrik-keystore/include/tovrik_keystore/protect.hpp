#pragma once

#include <expected>
#include <string_view>
#include <vector>

#include "tovrik_keystore/error.hpp"
#include "tovrik_keystore/key_provider.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_keystore {

// An entry file's content: a random 24-byte nonce followed by the
// XChaCha20-Poly1305 ciphertext and tag of the plaintext, sealed under the
// provider's key (created on first use). No other framing.
[[nodiscard]] std::expected<std::vector<unsigned char>, KeystoreError> protect(
    std::string_view plaintext, const KeyProvider& keys);

// Opens what `protect` made. No key, no key service, or a blob that does not
// open under the key (another user's, or damaged) all fail with the same
// Platform error.
[[nodiscard]] std::expected<tovrik_proto::SecretString, KeystoreError> unprotect(
    const std::vector<unsigned char>& blob, const KeyProvider& keys);

}  // namespace tovrik_keystore
