#pragma once

// Helpers shared by the tests of the records: read a text in a setting and show
// what came of it.

#include <expected>
#include <ostream>
#include <string>
#include <string_view>

#include "tovrik_proto/codec/codec.hpp"

namespace codec_testing {

using tovrik_proto::codec::DecodeError;
using tovrik_proto::codec::Setting;

inline constexpr Setting R = Setting::Reply;
inline constexpr Setting P = Setting::PageArgument;

// Parses the text as the setting sees it and reads a T from it.
template <class T>
std::expected<T, DecodeError> read_text(std::string_view text, Setting s) {
  namespace json = tovrik_proto::json;
  auto doc = s == R ? json::parse(text) : json::parse_page_argument(text);
  if (!doc) return std::unexpected(DecodeError{"syntax: " + doc.error().text()});
  return tovrik_proto::codec::read<T>(doc->root(), s);
}

// The compact text a read value is written back as, or "error: " and the message.
template <class T>
std::string outcome(std::string_view text, Setting s) {
  auto value = read_text<T>(text, s);
  if (!value) return "error: " + value.error().message;
  return tovrik_proto::codec::to_json(*value);
}

// The same for a reply, the only setting many records are read in.
template <class T>
std::string outcome(std::string_view text) {
  return outcome<T>(text, R);
}

// The message of a read, or "read" when it succeeded: for records the program
// only reads, whose written form is not theirs to check.
template <class T>
std::string error_of(std::string_view text, Setting s) {
  auto value = read_text<T>(text, s);
  return value ? "read" : value.error().message;
}

// Writes the value and reads the text back in the setting.
template <class T>
std::expected<T, DecodeError> round_trip(const T& value, Setting s) {
  return read_text<T>(tovrik_proto::codec::to_json(value), s);
}

struct Case {
  const char* input;
  Setting setting;
  const char* expected;
};

inline void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.setting == R ? "reply " : "page ") << c.input;
}

}  // namespace codec_testing
