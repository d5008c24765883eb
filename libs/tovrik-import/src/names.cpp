#include "tovrik_import/names.hpp"

#include <chrono>
#include <initializer_list>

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

// Text made from another is cut to a byte count at the end; since an
// underscore never follows another, two bytes past that count decide the cut,
// and reading stops there.
constexpr std::size_t enough_for(std::size_t max) {
  return max + 2;
}

// normalize_name of `texts` one after the other, read until `enough` bytes are made.
std::string normalized(std::initializer_list<std::string_view> texts, std::size_t enough) {
  std::string out;
  for (std::string_view text : texts) {
    while (!text.empty() && out.size() < enough) {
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
  }
  trim_trailing(out, '_');
  if (out.empty() || !is_upper(out.front())) return {};
  return out;
}

constexpr std::size_t kMaxSlugBytes = 48;
constexpr std::size_t kMaxTagBytes = 32;

}  // namespace

std::string slugify(std::string_view label) {
  std::string out;
  while (!label.empty() && out.size() < enough_for(kMaxSlugBytes)) {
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
  if (out.size() > kMaxSlugBytes) {
    out.resize(kMaxSlugBytes);
    trim_trailing(out, '_');
  }
  if (out.empty() || !is_lower(out.front())) out.insert(0, "f_");
  return out;
}

std::string normalize_name(std::string_view text) {
  return normalized({text}, std::string::npos);
}

std::string derive_name(std::string_view title, std::optional<std::string_view> url) {
  std::string name = normalized({title}, enough_for(kMaxNameBytes));
  if (name.empty()) {
    std::string prefixed = normalized({"ITEM ", title}, enough_for(kMaxNameBytes));
    if (prefixed.size() > 4) {
      name = std::move(prefixed);
    } else if (auto host = url ? url_host_text(*url) : std::nullopt) {
      // Either case of a letter makes the same name: the host needs no lower-casing.
      name = normalized({*host}, enough_for(kMaxNameBytes));
      if (name.empty()) name = normalized({"ITEM ", *host}, enough_for(kMaxNameBytes));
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
  // Dashes at either end go, so none is kept before the first other
  // character; once the tag is full, only whether another character than a
  // dash follows still matters.
  std::string out;
  bool more = false;
  while (!text.empty() && !more) {
    const auto cp = tovrik_proto::text::first_code_point(text);
    const char c = text.front();
    char kept = 0;
    if (cp.length == 1 && (is_lower(c) || is_upper(c) || is_digit(c) || c == '-' || c == '.' ||
                           c == '/' || c == '_')) {
      kept = chars::lower(c);
    } else if (tovrik_proto::text::is_white_space(cp.value) && (out.empty() || out.back() != '-')) {
      kept = '-';
    }
    text.remove_prefix(cp.length);
    if (kept == 0 || (kept == '-' && out.empty())) continue;
    if (out.size() < kMaxTagBytes) {
      out.push_back(kept);
    } else {
      more = kept != '-';
    }
  }
  if (!more) trim_trailing(out, '-');
  if (out.empty()) return std::nullopt;
  return out;
}

std::array<std::string, 2> import_tags(Format format, std::string_view date) {
  return {"imported/" + std::string(source_name(format)), date_tag(date)};
}

std::string date_tag(std::string_view date) {
  return "imported-" + std::string(date);
}

std::optional<std::string_view> url_host_text(std::string_view url) {
  std::string_view rest = chars::trim(url);
  if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) {
    rest.remove_prefix(scheme + 3);
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  rest = rest.substr(0, rest.find(':'));
  if (rest.starts_with("www.")) rest.remove_prefix(4);
  if (rest.empty()) return std::nullopt;
  return rest;
}

std::optional<std::string> url_host(std::string_view url) {
  const auto host = url_host_text(url);
  if (!host) return std::nullopt;
  return chars::ascii_lower(*host);
}

std::string today_utc() {
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::chrono::year_month_day ymd{days};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
}

}  // namespace tovrik_import
