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

// At most the first `n` characters.
inline std::string_view first(std::string_view text, std::size_t n) noexcept {
  std::size_t at = 0;
  for (std::size_t count = 0; at < text.size() && count < n; ++count) {
    at += tovrik_proto::text::first_code_point(text.substr(at)).length;
  }
  return text.substr(0, at);
}

// The first `n` characters of the text with its control characters taken
// out, reading only as far as that needs: a character takes at most four
// bytes and is read from at most four, so once 4n + 4 bytes are kept, more
// text cannot change the first n of them.
inline std::string first_clean(std::string_view text, std::size_t n) {
  const std::size_t enough = 4 * n + 4;
  std::string out;
  while (!text.empty() && out.size() < enough) {
    const auto cp = tovrik_proto::text::first_code_point(text);
    if (!is_control(cp.value)) out.append(text.substr(0, cp.length));
    text.remove_prefix(cp.length);
  }
  out.resize(first(out, n).size());
  return out;
}

inline std::string_view trim(std::string_view text) {
  return tovrik_proto::text::trim_white_space(text);
}

inline char lower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline void lower_in_place(std::string& text) noexcept {
  for (char& c : text)
    c = lower(c);
}

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  lower_in_place(out);
  return out;
}

// Whether `text`, ASCII lower-cased, is `lower`; without copying `text`.
inline bool equals_lower(std::string_view text, std::string_view lower_text) noexcept {
  if (text.size() != lower_text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != lower_text[i]) return false;
  }
  return true;
}

}  // namespace tovrik_import::chars
