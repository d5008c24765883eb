#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "tovrik_proto/json/document.hpp"

namespace tovrik_proto::codec {

// Where a value is read from; the two differ in a few points (key order,
// repeated keys, array-too-long text, enumeration and tag forms).
enum class Setting : std::uint8_t {
  Reply,         // inside a daemon reply: document order, repeated keys seen
  PageArgument,  // a page command argument: canonical objects (see json::canonicalize)
};

// One record-level message; the reply reader appends the position.
struct DecodeError {
  std::string message;
  friend bool operator==(const DecodeError&, const DecodeError&) = default;
};

using Status = std::expected<void, DecodeError>;

// The message forms every record, enumeration and list shares.
[[nodiscard]] std::unexpected<DecodeError> missing_field(std::string_view key);
[[nodiscard]] std::unexpected<DecodeError> duplicate_field(std::string_view key);
[[nodiscard]] std::unexpected<DecodeError> invalid_type(json::Value found,
                                                        std::string_view expected);
[[nodiscard]] std::unexpected<DecodeError> invalid_value(std::string_view found,
                                                         std::string_view expected);
[[nodiscard]] std::unexpected<DecodeError> invalid_length(std::uint64_t n,
                                                          std::string_view expected);
[[nodiscard]] std::unexpected<DecodeError> unknown_variant(std::string_view given,
                                                           std::span<const std::string_view> names);

// "`a`", "`a` or `b`", or "one of `a`, `b`, `c`".
[[nodiscard]] std::string name_list(std::span<const std::string_view> names);

// Expected text of an array form that is longer than the record: "N elements
// in sequence" in a reply, "fewer elements in array" in a page argument.
[[nodiscard]] std::string too_long_text(Setting setting, std::size_t field_count);

// Expected text of an array form that is too short: "struct Party with 15
// elements", from the record's expected text and its number of fields.
[[nodiscard]] std::string array_form_text(std::string_view expected, std::size_t field_count);

}  // namespace tovrik_proto::codec
