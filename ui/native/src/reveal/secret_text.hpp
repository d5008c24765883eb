#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "tovrik_proto/secret_string.hpp"

namespace wenvara_ui_lib::reveal {

// Strict standard Base64: the `+` and `/` alphabet, `=` padding required,
// no stray bits in the last symbol, nothing else. The error is a description
// of where the input goes wrong, never the input itself.
[[nodiscard]] std::expected<tovrik_proto::SecretString, std::string> decode_base64(
    std::string_view text);

// A description of the first invalid UTF-8 sequence; none when valid.
[[nodiscard]] std::expected<void, std::string> check_utf8(std::string_view bytes);

}  // namespace wenvara_ui_lib::reveal
