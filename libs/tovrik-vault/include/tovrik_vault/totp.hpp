#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "tovrik_proto/secret_string.hpp"

// One-time-code secrets as exports carry them: a bare base32 secret (any case,
// grouped by blanks, dashes or underscores, padded or not) or an otpauth URI.
// Rejections carry no reason: the input is a secret and must not be echoed.

namespace tovrik_vault::totp {

// The secret in upper case without separators or trailing padding, and the
// bytes it decodes to; none when it is empty, holds a character outside the
// base32 alphabet or decodes to no byte.
struct CleanSecret {
  tovrik_proto::SecretString text;
  tovrik_proto::SecretString bytes;
};
[[nodiscard]] std::optional<CleanSecret> clean_secret(std::string_view text);

// The canonical URI
// "otpauth://totp/Wenvara?secret=S&algorithm=A&digits=D&period=P", or none
// when the input is not a usable secret.
[[nodiscard]] std::optional<tovrik_proto::SecretString> normalize_otpauth(std::string_view text);

}  // namespace tovrik_vault::totp
