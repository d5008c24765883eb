/*
 * Turns parsed values into short text for messages: describe() picks a phrase by type and sends
 * floats through format_float() and strings through quote_for_message(). The JSON writer prints
 * its floats with format_float() too, so a change to that output also changes written documents.
 * Nothing here keeps state between calls.
 */
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "tovrik_proto/json/describe.hpp"

namespace tovrik_proto::json {

std::string format_float(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  std::string out;
  if (std::signbit(v)) {
    out.push_back('-');
    v = -v;
  }
  // Shortest round-trip digits in scientific form: d[.ddd]e±XX.
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exp10 = 0;
  // from_chars accepts a minus sign but no plus sign, so a '+' is stepped over while a '-' is left
  // for it to read.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp10);
  const int length = static_cast<int>(digits.size());
  // For 1500 the digits are "15" and exp10 is 3, so kk is 4 and k is 2, which gives 1500.0. For
  // 12.5 kk is 2 and k is -1, which splits the digits after the second. Zero has kk 1 and k 0 and
  // comes out as 0.0.
  const int kk = exp10 + 1;   // position of the decimal point
  const int k = kk - length;  // exponent of the last digit
  if (k >= 0 && kk <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(k), '0');
    out += ".0";
  } else if (kk > 0 && kk <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(kk));
    out.push_back('.');
    out += digits.substr(static_cast<std::size_t>(kk));
  } else if (kk > -5 && kk <= 0) {
    // 0.00001 has kk -4 and is still written out in full; 0.000001 has kk -5 and becomes 1e-6.
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += digits;
  } else {
    out.push_back(digits[0]);
    if (length > 1) {
      out.push_back('.');
      out += digits.substr(1);
    }
    out += fmt::format("e{}", kk - 1);
  }
  return out;
}

std::string quote_for_message(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string describe(Value v) {
  switch (v.type()) {
    case Type::Null:
      return "null";
    case Type::Bool:
      return v.boolean() ? "boolean `true`" : "boolean `false`";
    case Type::UInt:
      return fmt::format("integer `{}`", v.uint());
    case Type::NegInt:
      return fmt::format("integer `{}`", v.neg_int());
    case Type::Float:
      return fmt::format("floating point `{}`", format_float(v.number()));
    case Type::String:
      return "string " + quote_for_message(v.str());
    case Type::Array:
      return "sequence";
    case Type::Object:
      return "map";
  }
  return "";
}

}  // namespace tovrik_proto::json
