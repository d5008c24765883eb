/*
 * Translates export formats to names and back. Each name that format_name gives is also in the
 * table of parse_format_name, so a format written out reads back as itself; a new format needs
 * both. The source functions are coarser, joining the formats of one program, and cannot be
 * reversed.
 */
#include "tovrik_import/format.hpp"

#include <array>
#include <string>
#include <utility>

#include "chars.hpp"

namespace tovrik_import {

std::string_view format_name(Format f) noexcept {
  switch (f) {
    case Format::OnePux:
      return "1pux";
    case Format::OnePasswordCsv:
      return "1password_csv";
    case Format::BitwardenJson:
      return "bitwarden_json";
    case Format::BitwardenCsv:
      return "bitwarden_csv";
    case Format::ChromeCsv:
      return "chrome_csv";
  }
  return "";
}

// Surrounding white space and ASCII case are ignored, so ` Bitwarden_CSV ` is found. A bare
// program name stands for one format: `bitwarden` is the JSON export, `1password` the CSV and not
// the 1pux.
std::optional<Format> parse_format_name(std::string_view text) {
  // Names must be lower case, as only the input is lower-cased. The count must match the list: a
  // larger one would add an empty name, which blank input would match.
  static constexpr std::array<std::pair<std::string_view, Format>, 14> names = {{
      {"1pux", Format::OnePux},
      {"onepux", Format::OnePux},
      {"1password", Format::OnePasswordCsv},
      {"1password_csv", Format::OnePasswordCsv},
      {"onepassword_csv", Format::OnePasswordCsv},
      {"bitwarden", Format::BitwardenJson},
      {"bitwarden_json", Format::BitwardenJson},
      {"bitwarden_csv", Format::BitwardenCsv},
      {"csv", Format::ChromeCsv},
      {"chrome", Format::ChromeCsv},
      {"safari", Format::ChromeCsv},
      {"firefox", Format::ChromeCsv},
      {"chrome_csv", Format::ChromeCsv},
      {"browser_csv", Format::ChromeCsv},
  }};
  const std::string_view key = chars::trim(text);
  for (const auto& [name, format] : names) {
    if (chars::equals_lower(key, name)) return format;
  }
  return std::nullopt;
}

// Reads as part of a sentence, hence the article in the browser's label.
std::string_view source_label(Format f) noexcept {
  switch (f) {
    case Format::OnePux:
    case Format::OnePasswordCsv:
      return "1Password";
    case Format::BitwardenJson:
    case Format::BitwardenCsv:
      return "Bitwarden";
    case Format::ChromeCsv:
      return "a browser export";
  }
  return "";
}

std::string_view source_name(Format f) noexcept {
  switch (f) {
    case Format::OnePux:
    case Format::OnePasswordCsv:
      return "1password";
    case Format::BitwardenJson:
    case Format::BitwardenCsv:
      return "bitwarden";
    case Format::ChromeCsv:
      return "browser";
  }
  return "";
}

}  // namespace tovrik_import
