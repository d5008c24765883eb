#pragma once

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "tovrik_import/format.hpp"
#include "tovrik_proto/seeded_hash.hpp"

// Secret names, field slugs and tags made from the texts of an export.

namespace tovrik_import {

inline constexpr std::size_t kMaxNameBytes = 64;

[[nodiscard]] std::string slugify(std::string_view label);
// UPPER_SNAKE, or empty when nothing usable (or only a leading digit) is left.
[[nodiscard]] std::string normalize_name(std::string_view text);
[[nodiscard]] std::string derive_name(std::string_view title, std::optional<std::string_view> url);
// The names given so far in one file, and for each run of numbered candidates
// the first number not yet known to be taken, so that many entries with one
// title cost one step each rather than a walk over every earlier number.
struct UsedNames {
  tovrik_proto::SeededSet<std::string> names;
  tovrik_proto::SeededMap<std::string, std::size_t> next_number;
};

// `base`, or else the first of `base`_2, `base`_3, ... (cut to fit 64 bytes)
// not yet used. Records the result in `used`.
[[nodiscard]] std::string unique_name(std::string_view base, UsedNames& used);
[[nodiscard]] std::expected<void, std::string> validate_name(std::string_view name);
[[nodiscard]] std::optional<std::string> sanitize_tag(std::string_view text);
// "imported/<source>" and "imported-<date>".
[[nodiscard]] std::array<std::string, 2> import_tags(Format format, std::string_view date);
[[nodiscard]] std::string date_tag(std::string_view date);
[[nodiscard]] std::optional<std::string> url_host(std::string_view url);
// The host as the URL writes it, not lower-cased.
[[nodiscard]] std::optional<std::string_view> url_host_text(std::string_view url);
// YYYY-MM-DD in UTC.
[[nodiscard]] std::string today_utc();

}  // namespace tovrik_import
