#pragma once

#include <cstddef>

namespace tovrik_proto::text::detail {

// The UTF-8 sequence that starts at `p` (a byte >= 0x80): how long its lead
// byte says it is (0 when the lead byte can start none) and how many of its
// bytes, the lead included, are well formed. Complete when the two agree.
struct Utf8Sequence {
  std::size_t length = 0;
  std::size_t fitting = 0;

  [[nodiscard]] bool complete() const noexcept { return length != 0 && fitting == length; }
};

[[nodiscard]] inline Utf8Sequence read_utf8_sequence(const unsigned char* p,
                                                     std::size_t available) noexcept {
  const unsigned char lead = p[0];
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {0, 0};
  }
  std::size_t fitting = 1;
  while (fitting < length && fitting < available) {
    const unsigned char c = p[fitting];
    const bool fits = fitting == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
    if (!fits) break;
    ++fitting;
  }
  return {length, fitting};
}

}  // namespace tovrik_proto::text::detail
