/*
 * Keeps a constant table of browsers and derives from each row the places on disk that belong to
 * it below a given home folder. Lookups return pointers or a span into that table, which lasts as
 * long as the program, so callers do not own what they get. Only the search for an application
 * bundle touches the disk; the other paths are computed whether or not they exist.
 */
#include "tovrik_browser_setup/browser.hpp"

#include <algorithm>
#include <array>
#include <ranges>
#include <string>
#include <system_error>

#include "tovrik_browser_setup/build_constants.hpp"

namespace tovrik_browser_setup {
namespace {

constexpr std::array<Browser, 6> kBrowsers = {{
    {"chrome", "Google Chrome", "Google Chrome", "Google/Chrome"},
    {"chrome_beta", "Google Chrome Beta", "Google Chrome Beta", "Google/Chrome Beta"},
    {"chromium", "Chromium", "Chromium", "Chromium"},
    {"edge", "Microsoft Edge", "Microsoft Edge", "Microsoft Edge"},
    {"brave", "Brave", "Brave Browser", "BraveSoftware/Brave-Browser"},
    {"atlas", "ChatGPT Atlas", "ChatGPT Atlas", "com.openai.atlas/browser-data/host"},
}};

bool directory_exists(const std::filesystem::path& p) {
  std::error_code ec;
  // With an error code passed in, a failed lookup gives false instead of throwing.
  return std::filesystem::is_directory(p, ec);
}

}  // namespace

std::filesystem::path Browser::data_dir(const std::filesystem::path& home) const {
  std::filesystem::path dir = home / "Library" / "Application Support";
  // Appending piece by piece keeps every name its own component: "Google/Chrome Beta" adds
  // "Google", then "Chrome Beta".
  for (auto piece : data_dir_rel | std::views::split('/')) {
    dir /= std::string_view(piece.begin(), piece.end());
  }
  return dir;
}

std::filesystem::path Browser::manifest_path(const std::filesystem::path& home) const {
  return data_dir(home) / "NativeMessagingHosts" / (std::string(kHostName) + ".json");
}

std::optional<std::filesystem::path> Browser::app_path(const std::filesystem::path& home) const {
  const std::string bundle = std::string(app_name) + ".app";
  for (std::filesystem::path candidate :
       {std::filesystem::path("/Applications") / bundle, home / "Applications" / bundle}) {
    if (directory_exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::span<const Browser> browsers() {
  return kBrowsers;
}

const Browser* browser(std::string_view id) {
  const auto* row = std::ranges::find(kBrowsers, id, &Browser::id);
  return row == kBrowsers.end() ? nullptr : row;
}

}  // namespace tovrik_browser_setup
