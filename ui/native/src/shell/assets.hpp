#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wenvara_ui_lib::shell {

// The page shell; every address of our origin that names no file gets it, and
// the page's router decides what to show.
inline constexpr std::string_view PAGE_SHELL_PATH = "/index.html";

// A request path as the table keys it: "/" separated, absolute, without empty,
// "." or ".." segments (".." never leaves the root).
[[nodiscard]] std::string normalise_asset_path(std::string_view request_path);

// The table path that answers a request: the path itself, else with ".html"
// appended, else with "/index.html" appended, else the page shell. None only
// when the table lacks even the page shell.
[[nodiscard]] std::optional<std::string> resolve_asset_path(
    std::string_view request_path, const std::function<bool(std::string_view)>& in_table);

// The same over a table whose entries have a `path` member.
template <class Entry>
[[nodiscard]] const Entry* find_asset(std::span<const Entry> table, std::string_view request_path) {
  const auto by_path = [&](std::string_view path) -> const Entry* {
    for (const Entry& entry : table) {
      if (entry.path == path) return &entry;
    }
    return nullptr;
  };
  const auto path =
      resolve_asset_path(request_path, [&](std::string_view p) { return by_path(p) != nullptr; });
  return path ? by_path(*path) : nullptr;
}

// What a served file's response says about it.
struct AssetHeaders {
  std::string_view content_type;
  // Sent as "Content-Security-Policy" with every HTML page.
  std::optional<std::string_view> content_security_policy;
  bool operator==(const AssetHeaders&) const = default;
};

// The content type comes from the file's extension.
[[nodiscard]] AssetHeaders asset_headers(std::string_view table_path, std::string_view policy);

}  // namespace wenvara_ui_lib::shell
