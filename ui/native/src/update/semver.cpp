/*
 * Reads a version text into three numbers that compare major first. parse_semver strips the text
 * at both ends, then cuts it at the dots and lets number judge each piece.
 */
#include "update/semver.hpp"

#include <array>
#include <charconv>

#include "tovrik_proto/text/white_space.hpp"

namespace wenvara_ui_lib::update {
namespace {

std::optional<std::uint64_t> number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // Catches a run of digits too large for 64 bits, which the loop above lets through.
  if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<VersionTriple> parse_semver(std::string_view text) {
  text = tovrik_proto::text::trim_white_space(text);
  while (text.starts_with('v'))
    text.remove_prefix(1);
  // Must come before the dots are counted: "1.2.3-rc.1" becomes "1.2.3", and so compares equal to
  // the release itself. Without a suffix the whole text is kept.
  text = text.substr(0, text.find_first_of("-+"));

  std::array<std::uint64_t, 3> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t dot = text.find('.');
    const bool last = i + 1 == parts.size();
    // Exactly three parts: the last has no dot after it, the others do.
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    auto n = number(text.substr(0, dot));
    if (!n) return std::nullopt;
    parts[i] = *n;
    if (!last) text.remove_prefix(dot + 1);
  }
  return VersionTriple{parts[0], parts[1], parts[2]};
}

}  // namespace wenvara_ui_lib::update
