/*
 * Builds the error values and message fragments that the decoders return when input does not fit.
 * The functions returning std::unexpected can be returned directly from a decoder, whatever its
 * success type. The string helpers supply the wording after "expected" for name lists and for
 * arrays of the wrong length, so the same mistake reads alike wherever it is found.
 */
#include <fmt/format.h>

#include "tovrik_proto/codec/error.hpp"
#include "tovrik_proto/json/describe.hpp"

namespace tovrik_proto::codec {

std::unexpected<DecodeError> missing_field(std::string_view key) {
  return std::unexpected(DecodeError{fmt::format("missing field `{}`", key)});
}

std::unexpected<DecodeError> duplicate_field(std::string_view key) {
  return std::unexpected(DecodeError{fmt::format("duplicate field `{}`", key)});
}

std::unexpected<DecodeError> invalid_type(json::Value found, std::string_view expected) {
  return std::unexpected(
      DecodeError{fmt::format("invalid type: {}, expected {}", json::describe(found), expected)});
}

std::unexpected<DecodeError> invalid_value(std::string_view found, std::string_view expected) {
  return std::unexpected(
      DecodeError{fmt::format("invalid value: {}, expected {}", found, expected)});
}

std::unexpected<DecodeError> invalid_length(std::uint64_t n, std::string_view expected) {
  return std::unexpected(DecodeError{fmt::format("invalid length {}, expected {}", n, expected)});
}

std::unexpected<DecodeError> unknown_variant(std::string_view given,
                                             std::span<const std::string_view> names) {
  return std::unexpected(
      DecodeError{fmt::format("unknown variant `{}`, expected {}", given, name_list(names))});
}

// The wording depends on the count: `a` alone, then `a` or `b`, and from three names on a list
// such as one of `a`, `b`, `c`.
std::string name_list(std::span<const std::string_view> names) {
  if (names.size() == 1) return fmt::format("`{}`", names[0]);
  if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("`{}`", names[i]);
  }
  return out;
}

// Describes a record given as an array. One field yields "with 1 element"; any other count takes
// the plural, as in "struct SpaceView with 4 elements".
std::string array_form_text(std::string_view expected, std::size_t field_count) {
  return fmt::format("{} with {} element{}", expected, field_count, field_count == 1 ? "" : "s");
}

// Used when an array has more elements than fields. A page argument gets a fixed phrase without a
// number; other settings state how many were wanted.
std::string too_long_text(Setting setting, std::size_t field_count) {
  if (setting == Setting::PageArgument) return "fewer elements in array";
  return field_count == 1 ? std::string("1 element in sequence")
                          : fmt::format("{} elements in sequence", field_count);
}

}  // namespace tovrik_proto::codec
