#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace tovrik_proto::text {

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
[[nodiscard]] bool is_valid_utf8(std::string_view bytes) noexcept;

// A description of the first invalid UTF-8 sequence (its place and length,
// never the bytes themselves); none when valid.
[[nodiscard]] std::expected<void, std::string> check_utf8(std::string_view bytes);

// The character that starts non-empty `text`: its length in bytes and its
// code point. A byte outside a well-formed sequence is one character, U+FFFD.
struct CodePoint {
  std::size_t length = 0;
  char32_t value = 0;
};
[[nodiscard]] CodePoint first_code_point(std::string_view text) noexcept;

}  // namespace tovrik_proto::text
