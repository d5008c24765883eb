/*
 * Trims white space from the ends of UTF-8 text by decoding one character at a time, forwards from
 * the start and backwards from the end, and testing its code point. The results are views into the
 * caller's buffer, so that buffer must outlive them.
 */
#include "tovrik_proto/text/white_space.hpp"

#include <array>
#include <utility>

#include "text/utf8_sequence.hpp"

namespace tovrik_proto::text {
namespace {

// Not among the code points is_white_space accepts, so trimming stops at a malformed byte.
constexpr char32_t kNotWhiteSpace = 0xFFFD;

char32_t code_point_of(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  char32_t cp = lead & (0xFF >> (sequence.size() + 1));
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  return cp;
}

// Length of the character that starts `text`, and its code point; a byte
// outside a well-formed sequence is one character that is not white space.
std::pair<std::size_t, char32_t> first_code_point(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  if (p[0] < 0x80) return {1, p[0]};
  const auto sequence = detail::read_utf8_sequence(p, text.size());
  if (!sequence.complete()) return {1, kNotWhiteSpace};
  return {sequence.length, code_point_of(text.substr(0, sequence.length))};
}

// The same for the character that ends `text`.
std::pair<std::size_t, char32_t> last_code_point(std::string_view text) {
  std::size_t start = text.size() - 1;
  std::size_t steps = 0;
  // Steps back over continuation bytes to a possible lead byte, at most three times because no
  // sequence is longer than four bytes. text must not be empty.
  while (start > 0 && steps < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
    ++steps;
  }
  const auto tail = text.substr(start);
  const auto sequence =
      detail::read_utf8_sequence(reinterpret_cast<const unsigned char*>(tail.data()), tail.size());
  if (static_cast<unsigned char>(tail[0]) < 0x80) {
    if (tail.size() == 1) return {1, static_cast<unsigned char>(tail[0])};
    // The walk stopped at an ASCII byte with continuation bytes behind it, so the last byte
    // belongs to no sequence.
    return {1, kNotWhiteSpace};
  }
  // The sequence must reach the end of the text: in C3 A9 A9 the first two bytes form a character
  // and the last is left over.
  if (!sequence.complete() || sequence.length != tail.size()) return {1, kNotWhiteSpace};
  return {tail.size(), code_point_of(tail)};
}

}  // namespace

bool is_white_space(char32_t c) noexcept {
  if (c >= 0x09 && c <= 0x0D) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  // These are code points, not bytes: U+00A0 arrives as C2 A0, while a lone byte A0 decodes to
  // kNotWhiteSpace.
  constexpr std::array<char32_t, 9> others = {0x20,   0x85,   0xA0,   0x1680, 0x2028,
                                              0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t o : others) {
    if (c == o) return true;
  }
  return false;
}

std::string_view trim_end_white_space(std::string_view text) {
  while (!text.empty()) {
    const auto [length, cp] = last_code_point(text);
    if (!is_white_space(cp)) break;
    text.remove_suffix(length);
  }
  return text;
}

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    const auto [length, cp] = first_code_point(text);
    if (!is_white_space(cp)) break;
    text.remove_prefix(length);
  }
  return trim_end_white_space(text);
}

}  // namespace tovrik_proto::text
