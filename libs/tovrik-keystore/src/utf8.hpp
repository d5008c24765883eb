#pragma once

#include <string_view>

namespace tovrik_keystore::detail {

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

}  // namespace tovrik_keystore::detail
