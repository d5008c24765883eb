#include "tovrik_import/names.hpp"

#include <chrono>

#include <fmt/format.h>

#include "chars.hpp"

namespace tovrik_import {
namespace {

bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool is_lower(char c) {
  return c >= 'a' && c <= 'z';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

void trim_trailing(std::string& s, char c) {
  while (!s.empty() && s.back() == c)
    s.pop_back();
}

// Names are ASCII, so a byte cut splits no character.
std::string cut_name(std::string name, std::size_t max) {
  if (name.size() > max) {
    name.resize(max);
    trim_trailing(name, '_');
  }
  return name;
}

}  // namespace

std::string slugify(std::string_view label) {
  std::string out;
  while (!label.empty()) {
    const auto cp = tovrik_proto::text::first_code_point(label);
    const char c = label.front();
    if (cp.length == 1 && (is_lower(c) || is_upper(c) || is_digit(c))) {
      out.push_back(chars::lower(c));
    } else if (!out.empty() && out.back() != '_') {
      out.push_back('_');
    }
    label.remove_prefix(cp.length);
  }
  trim_trailing(out, '_');
  if (out.size() > 48) {
    out.resize(48);
    trim_trailing(out, '_');
  }
  if (out.empty() || !is_lower(out.front())) out.insert(0, "f_");
  return out;
}

std::string normalize_name(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const auto cp = tovrik_proto::text::first_code_point(text);
    const char c = text.front();
    if (cp.length == 1 && is_lower(c)) {
      out.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if (cp.length == 1 && (is_upper(c) || is_digit(c))) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != '_') {
      out.push_back('_');
    }
    text.remove_prefix(cp.length);
  }
  trim_trailing(out, '_');
  if (out.empty() || !is_upper(out.front())) return {};
  return out;
}

std::string derive_name(std::string_view title, std::optional<std::string_view> url) {
  std::string name = normalize_name(title);
  if (name.empty()) {
    std::string prefixed = normalize_name("ITEM " + std::string(title));
    if (prefixed.size() > 4) {
      name = std::move(prefixed);
    } else if (auto host = url ? url_host(*url) : std::nullopt) {
      name = normalize_name(*host);
      if (name.empty()) name = normalize_name("ITEM " + *host);
    } else {
      name = "IMPORTED_ITEM";
    }
  }
  return cut_name(std::move(name), kMaxNameBytes);
}

std::string unique_name(std::string_view base, UsedNames& used) {
  if (used.names.insert(std::string(base)).second) return std::string(base);
  // The numbers of one digit count share one cut of the base; the key names
  // that run of candidates, and every number before its counter is taken.
  std::size_t first = 2;
  for (std::size_t digits = 1;; ++digits) {
    const std::size_t end = first < 10 ? 10 : first * 10;
    const std::string stem = cut_name(std::string(base), kMaxNameBytes - 1 - digits);
    std::size_t& next =
        used.next_number.try_emplace(std::to_string(digits) + ':' + stem, first).first->second;
    for (; next < end; ++next) {
      std::string candidate = stem + "_" + std::to_string(next);
      if (used.names.insert(candidate).second) {
        ++next;
        return candidate;
      }
    }
    first = end;
  }
}

std::expected<void, std::string> validate_name(std::string_view name) {
  if (name.empty()) return std::unexpected(std::string("empty name"));
  if (!is_upper(name.front())) {
    return std::unexpected(fmt::format("'{}' must start with an uppercase letter (A-Z)", name));
  }
  for (char c : name) {
    if (!is_upper(c) && !is_digit(c) && c != '_') {
      return std::unexpected(
          fmt::format("'{}' contains invalid character; use UPPER_SNAKE_CASE [A-Z0-9_]", name));
    }
  }
  return {};
}

std::optional<std::string> sanitize_tag(std::string_view text) {
  text = chars::trim(text);
  std::string out;
  while (!text.empty()) {
    const auto cp = tovrik_proto::text::first_code_point(text);
    const char c = text.front();
    if (cp.length == 1 && (is_lower(c) || is_upper(c) || is_digit(c) || c == '-' || c == '.' ||
                           c == '/' || c == '_')) {
      out.push_back(chars::lower(c));
    } else if (tovrik_proto::text::is_white_space(cp.value)) {
      if (out.empty() || out.back() != '-') out.push_back('-');
    }
    text.remove_prefix(cp.length);
  }
  const auto first = out.find_first_not_of('-');
  if (first == std::string::npos) return std::nullopt;
  out = out.substr(first, out.find_last_not_of('-') - first + 1);
  if (out.size() > 32) out.resize(32);
  return out;
}

std::array<std::string, 2> import_tags(Format format, std::string_view date) {
  return {"imported/" + std::string(source_name(format)), date_tag(date)};
}

std::string date_tag(std::string_view date) {
  return "imported-" + std::string(date);
}

std::optional<std::string> url_host(std::string_view url) {
  std::string_view rest = chars::trim(url);
  if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) {
    rest.remove_prefix(scheme + 3);
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  rest = rest.substr(0, rest.find(':'));
  if (rest.starts_with("www.")) rest.remove_prefix(4);
  if (rest.empty()) return std::nullopt;
  return chars::ascii_lower(rest);
}

std::string today_utc() {
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::chrono::year_month_day ymd{days};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
}

}  // namespace tovrik_import
