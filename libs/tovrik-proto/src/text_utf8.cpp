/*
 * Walks UTF-8 text one sequence at a time, either to decode its first code point or to find the
 * first malformed place. The yes-or-no check and the one with a message share the same scan, so
 * they agree on what is valid.
 */
#include "tovrik_proto/text/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "text/utf8_sequence.hpp"

namespace tovrik_proto::text {
namespace {

struct Invalid {
  std::size_t index = 0;
  detail::Utf8Sequence sequence;
};

// The first sequence that is not well formed, or none.
std::optional<Invalid> first_invalid(std::string_view bytes) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const auto sequence = detail::read_utf8_sequence(p + i, n - i);
    if (!sequence.complete()) return Invalid{i, sequence};
    i += sequence.length;
  }
  return std::nullopt;
}

}  // namespace

// text must not be empty, as its first byte is read unchecked. A malformed start gives U+FFFD with
// length 1.
CodePoint first_code_point(std::string_view text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  if (p[0] < 0x80) return {1, p[0]};
  const auto sequence = detail::read_utf8_sequence(p, text.size());
  if (!sequence.complete()) return {1, 0xFFFD};
  // Keeps the payload of the lead byte: 5, 4 or 3 bits for lengths 2, 3 and 4. E2 82 AC gives 0x2,
  // then 0x82, then 0x20AC.
  char32_t cp = p[0] & (0xFF >> (sequence.length + 1));
  for (std::size_t i = 1; i < sequence.length; ++i)
    cp = (cp << 6) | (p[i] & 0x3F);
  return {sequence.length, cp};
}

bool is_valid_utf8(std::string_view bytes) noexcept {
  return !first_invalid(bytes).has_value();
}

std::expected<void, std::string> check_utf8(std::string_view bytes) {
  const auto invalid = first_invalid(bytes);
  if (!invalid) return {};
  const auto& [index, sequence] = *invalid;
  // Text that ends inside a sequence well formed so far is incomplete: a final E2 82 has 2 of its
  // 3 bytes. E2 41 breaks off after 1 byte and is invalid instead.
  if (sequence.length != 0 && index + sequence.fitting == bytes.size()) {
    return std::unexpected(fmt::format("incomplete utf-8 byte sequence from index {}", index));
  }
  return std::unexpected(fmt::format("invalid utf-8 sequence of {} bytes from index {}",
                                     std::max<std::size_t>(sequence.fitting, 1), index));
}

}  // namespace tovrik_proto::text
