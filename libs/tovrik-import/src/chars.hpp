#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tovrik_proto/text/utf8.hpp"
#include "tovrik_proto/text/white_space.hpp"

// Character-wise helpers: limits count Unicode scalar values, not bytes.

namespace tovrik_import::chars {

inline bool is_control(char32_t c) noexcept {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

// The text without control characters.
inline std::string without_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto cp = tovrik_proto::text::first_code_point(text);
    if (!is_control(cp.value)) out.append(text.substr(0, cp.length));
    text.remove_prefix(cp.length);
  }
  return out;
}

// At most the first `n` characters.
inline std::string_view first(std::string_view text, std::size_t n) noexcept {
  std::size_t at = 0;
  for (std::size_t count = 0; at < text.size() && count < n; ++count) {
    at += tovrik_proto::text::first_code_point(text.substr(at)).length;
  }
  return text.substr(0, at);
}

inline std::string_view trim(std::string_view text) {
  return tovrik_proto::text::trim_white_space(text);
}

inline char lower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = lower(c);
  return out;
}

}  // namespace tovrik_import::chars
