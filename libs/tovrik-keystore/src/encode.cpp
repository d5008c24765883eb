#include "tovrik_keystore/encode.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>

namespace tovrik_keystore {
namespace {

void append_escape(std::string& out, unsigned char c) {
  out += fmt::format("%{:02X}", c);
}

bool needs_escape(unsigned char c) {
  if (c < 0x20) return true;
  switch (c) {
    case '"':
    case '%':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_unicode_white_space(char32_t c) {
  if (c >= 0x09 && c <= 0x0D) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  constexpr std::array<char32_t, 9> others = {0x20,   0x85,   0xA0,   0x1680, 0x2028,
                                              0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t o : others) {
    if (c == o) return true;
  }
  return false;
}

// Length of the UTF-8 sequence that ends `text`, and its code point; a stray
// byte counts as one character that is not white space.
std::pair<std::size_t, char32_t> last_code_point(std::string_view text) {
  std::size_t start = text.size() - 1;
  std::size_t steps = 0;
  while (start > 0 && steps < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
    ++steps;
  }
  const auto lead = static_cast<unsigned char>(text[start]);
  const std::size_t length = text.size() - start;
  const std::size_t expected = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (length != expected || (lead >= 0x80 && lead < 0xC0)) {
    return {1, 0xFFFD};
  }
  char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(text[start + i]) & 0x3F);
  }
  return {length, cp};
}

std::string_view trim_end_white_space(std::string_view text) {
  while (!text.empty()) {
    auto [length, cp] = last_code_point(text);
    if (!is_unicode_white_space(cp)) break;
    text.remove_suffix(length);
  }
  return text;
}

bool is_device_name(std::string_view stem) {
  std::string upper;
  for (char c : trim_end_white_space(stem)) {
    upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  if (upper.size() != 4) return false;
  const std::string_view head = std::string_view(upper).substr(0, 3);
  return (head == "COM" || head == "LPT") && upper[3] >= '0' && upper[3] <= '9';
}

}  // namespace

std::expected<std::string, KeystoreError> encode_component(std::string_view name) {
  if (name.empty()) return std::unexpected(KeystoreError::platform("empty path component"));

  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (needs_escape(c)) {
      append_escape(out, c);
    } else {
      out += ch;
    }
  }

  if (out == "." || out == "..") {
    std::string dots;
    for (std::size_t i = 0; i < out.size(); ++i)
      dots += "%2E";
    out = std::move(dots);
  }

  if (out.back() == '.' || out.back() == ' ') {
    const auto last = static_cast<unsigned char>(out.back());
    out.pop_back();
    append_escape(out, last);
  }

  const std::string_view stem = std::string_view(out).substr(0, out.find('.'));
  if (!stem.empty() && is_device_name(stem)) {
    const auto first = static_cast<unsigned char>(out.front());
    out.erase(0, 1);
    std::string escaped;
    append_escape(escaped, first);
    out.insert(0, escaped);
  }
  return out;
}

}  // namespace tovrik_keystore
