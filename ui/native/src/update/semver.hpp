#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wenvara_ui_lib::update {

struct VersionTriple {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  friend auto operator<=>(const VersionTriple&, const VersionTriple&) = default;
};

// "major.minor.patch" after white space, any number of leading "v" and a
// pre-release or build suffix are dropped; none when it is not exactly three
// non-empty digit runs that fit 64 bits.
[[nodiscard]] std::optional<VersionTriple> parse_semver(std::string_view text);

}  // namespace wenvara_ui_lib::update
