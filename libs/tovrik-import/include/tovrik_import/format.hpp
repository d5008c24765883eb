#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovrik_import {

// The export formats, in their numeric order. No format (detect it) is the
// absence of a value.
enum class Format : std::uint8_t { OnePux, OnePasswordCsv, BitwardenJson, BitwardenCsv, ChromeCsv };

// "1pux", "1password_csv", "bitwarden_json", "bitwarden_csv", "chrome_csv".
[[nodiscard]] std::string_view format_name(Format f) noexcept;
// The names and aliases a user may give, trimmed and in any ASCII case.
[[nodiscard]] std::optional<Format> parse_format_name(std::string_view text);
// "1Password", "Bitwarden" or "a browser export": how purposes name the source.
[[nodiscard]] std::string_view source_label(Format f) noexcept;
// "1password", "bitwarden" or "browser": the source in tags and previews.
[[nodiscard]] std::string_view source_name(Format f) noexcept;

}  // namespace tovrik_import
