#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::text {

// Standard padded Base64 (the `+` and `/` alphabet), written straight into
// wiping storage.
[[nodiscard]] SecretString encode_base64(std::string_view bytes);

// Strict standard Base64: the `+` and `/` alphabet, `=` padding required,
// no stray bits in the last symbol, nothing else. The error is a description
// of where the input goes wrong, never the input itself.
[[nodiscard]] std::expected<SecretString, std::string> decode_base64(std::string_view text);

}  // namespace tovrik_proto::text
