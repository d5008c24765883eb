/*
 * Decodes strict Base64 into a self-wiping string and checks bytes for well-formed UTF-8. Both
 * walk the input once and stop at the first fault, reporting its offset. They share no state; the
 * decoder does not check that its output is text, so a caller wanting text runs check_utf8 on the
 * result.
 */
#include "reveal/secret_text.hpp"

#include <array>
#include <cstdint>

#include <fmt/format.h>

namespace wenvara_ui_lib::reveal {
namespace {

// Cannot clash with a symbol value, since those run from 0 to 63.
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> decode_table() {
  std::array<std::uint8_t, 256> t{};
  t.fill(kInvalid);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return t;
}

// Built at compile time and indexed by an unsigned byte, so each possible character has an entry.
constexpr auto kTable = decode_table();

}  // namespace

std::expected<tovrik_proto::SecretString, std::string> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::unexpected(fmt::format("invalid length {}", text.size()));
  std::size_t padding = 0;
  // Non-empty text has at least four characters here, so `size() - 2` is in range. At most two `=`
  // are taken as padding; in `A===` the one at offset 1 is left for the loop to refuse.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t symbols = text.size() - padding;

  tovrik_proto::SecretString out;
  // Upper bound that spares regrowth: 8 characters reserve 6 bytes.
  out.reserve((text.size() + 3) / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < symbols; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::uint8_t v = kTable[c];
    if (v == kInvalid) {
      return std::unexpected(c == '=' ? fmt::format("invalid padding at offset {}", i)
                                      : fmt::format("invalid symbol {} at offset {}", c, i));
    }
    // Six bits go in and a byte comes out once eight are waiting. For `TQ==`, 19 and 16 give 1232
    // in 12 bits; shifted right by 4 that is 77, `M`. Older bits shifted off the top were already
    // written.
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // The bits left over after the last whole byte must be zero, or another
  // text would decode to the same bytes.
  if ((acc & ((1u << bits) - 1)) != 0) {
    return std::unexpected(fmt::format("invalid last symbol {} at offset {}",
                                       static_cast<unsigned char>(text[symbols - 1]), symbols - 1));
  }
  return out;
}

std::expected<void, std::string> check_utf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    // Bounds for the second byte only; some lead bytes narrow them below.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;  // no overlong forms
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      // Catches stray continuation bytes, C0 and C1, and F5 upwards, none of which can start a
      // sequence.
      return std::unexpected(fmt::format("invalid utf-8 sequence of 1 bytes from index {}", i));
    }
    // Count the valid continuation bytes; the sequence is invalid at the
    // first byte that does not fit.
    std::size_t good = 1;
    while (good < len && i + good < n) {
      const unsigned char c = p[i + good];
      const bool fits = good == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
      if (!fits) break;
      ++good;
    }
    if (good < len) {
      // Running out of input differs from a wrong byte: E2 82 at the end is incomplete, E2 82 41
      // is an invalid sequence of 2 bytes.
      if (i + good == n) {
        return std::unexpected(fmt::format("incomplete utf-8 byte sequence from index {}", i));
      }
      return std::unexpected(
          fmt::format("invalid utf-8 sequence of {} bytes from index {}", good, i));
    }
    i += len;
  }
  return {};
}

}  // namespace wenvara_ui_lib::reveal
