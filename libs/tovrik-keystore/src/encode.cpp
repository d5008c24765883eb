/*
 * Escapes a name byte by byte, then repairs what is still unusable in the result: names made of
 * dots, a trailing dot or blank, and a device-name stem. Each repair works on the text the step
 * before it left, so their order decides the output.
 */
#include "tovrik_keystore/encode.hpp"

#include <fmt/format.h>

#include "tovrik_proto/text/white_space.hpp"

namespace tovrik_keystore {
namespace {

void append_escape(std::string& out, unsigned char c) {
  out += fmt::format("%{:02X}", c);
}

bool needs_escape(unsigned char c) {
  // The unsigned parameter keeps bytes from 0x80 up out of this range, so UTF-8 sequences pass
  // through unescaped.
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

bool is_device_name(std::string_view stem) {
  std::string upper;
  // Trimming makes "CON .log", whose stem is "CON ", count as the device CON.
  for (char c : tovrik_proto::text::trim_end_white_space(stem)) {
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

  // One escape is enough: "..." becomes "..%2E", which ends in a letter.
  if (out.back() == '.' || out.back() == ' ') {
    const auto last = static_cast<unsigned char>(out.back());
    out.pop_back();
    append_escape(out, last);
  }

  // Runs after the trailing-dot step, so "COM1." is already "COM1%2E" here and no longer matches a
  // device.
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
