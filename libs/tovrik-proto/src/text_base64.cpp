/*
 * Turns bytes into padded base64 in the standard alphabet and back, holding each result in a
 * SecretString. Encoding is left to libsodium, while decoding goes symbol by symbol through a
 * lookup table built at compile time, so an error can give the offset of the symbol it rejects.
 */
#include "tovrik_proto/text/base64.hpp"

#include <sodium.h>

#include <array>
#include <cstdint>

#include <fmt/format.h>

namespace tovrik_proto::text {
namespace {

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

constexpr auto kTable = decode_table();

}  // namespace

// The encoder writes a terminating NUL, so it fills a wiping scratch buffer
// and the text without it is copied out.
SecretString encode_base64(std::string_view bytes) {
  const std::size_t room = sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  SecretString scratch;
  scratch.reserve(room);
  // The encoder writes through data(), so the string must already hold room characters; reserving
  // alone would leave its size at zero.
  for (std::size_t i = 0; i < room; ++i)
    scratch.push_back('\0');
  sodium_bin2base64(scratch.data(), room, reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  return SecretString(scratch.view().substr(0, room - 1));
}

std::expected<SecretString, std::string> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::unexpected(fmt::format("invalid length {}", text.size()));
  std::size_t padding = 0;
  // The size is a multiple of 4 here, so a non-empty text has at least four characters and size()
  // - 2 is in range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t symbols = text.size() - padding;

  SecretString out;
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
    // For "TQ==" the symbols are 19 and 16: acc becomes 1232 with 12 bits, the top 8 give 77 ('M')
    // and the 4 left over are zero.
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
    // Left-over bits that are not zero mean at least one symbol was read, so symbols - 1 cannot
    // wrap.
    return std::unexpected(fmt::format("invalid last symbol {} at offset {}",
                                       static_cast<unsigned char>(text[symbols - 1]), symbols - 1));
  }
  return out;
}

}  // namespace tovrik_proto::text
