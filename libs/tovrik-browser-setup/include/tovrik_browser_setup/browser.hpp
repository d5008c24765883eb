#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace tovrik_browser_setup {

// One of the Chromium-family browsers we know. The paths follow the layout of
// the browsers' application-support folders and application bundles, built
// the same way on every platform.
struct Browser {
  std::string_view id;
  std::string_view label;
  // The application bundle's name without ".app".
  std::string_view app_name;
  // Relative to the application-support folder, pieces separated by "/".
  std::string_view data_dir_rel;

  // home/Library/Application Support/<data directory pieces>
  [[nodiscard]] std::filesystem::path data_dir(const std::filesystem::path& home) const;
  // <data dir>/NativeMessagingHosts/<host name>.json
  [[nodiscard]] std::filesystem::path manifest_path(const std::filesystem::path& home) const;
  // "/Applications/<app>.app", else home/Applications/<app>.app, whichever
  // exists as a directory first; none when neither does.
  [[nodiscard]] std::optional<std::filesystem::path> app_path(
      const std::filesystem::path& home) const;
};

// The six browsers, in the order of every result list.
[[nodiscard]] std::span<const Browser> browsers();

// The row whose identifier is exactly `id`.
[[nodiscard]] const Browser* browser(std::string_view id);

}  // namespace tovrik_browser_setup
