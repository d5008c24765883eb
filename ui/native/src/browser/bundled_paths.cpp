/*
 * Derives the places of the browser integration's bundled pieces from the running executable's own
 * path, and finds the user's home folder. The two `bundled_` functions read the executable's link
 * and hand it to the path helpers, which work on the text of the path alone. An empty optional
 * passes through every step, so a failure at any stage reaches the caller as no path.
 */
#include "browser/bundled_paths.hpp"

#include <cstdlib>
#include <system_error>

#include "shell/profile_folder.hpp"

namespace wenvara_ui_lib::browser {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> running_executable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.is_absolute()) return std::nullopt;
  return exe;
}

// The folder holding an absolute path's last component, normalised.
std::optional<fs::path> folder_of(const fs::path& p) {
  // A path ending in a slash has no last component and gives none, as does a bare "app", which has
  // no parent.
  fs::path normal = p.lexically_normal();
  if (!normal.has_filename() || !normal.has_parent_path()) return std::nullopt;
  return normal.parent_path();
}

}  // namespace

std::expected<fs::path, ipc::UiIpcError> home_for_browser() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return fs::path(home);
  }
  if (auto entry = password_database_home(); entry && entry->is_absolute()) return *entry;
  return std::unexpected(ipc::UiIpcError::local("no_home", "cannot resolve the home directory"));
}

std::optional<fs::path> host_beside(const fs::path& executable) {
  auto folder = folder_of(executable);
  if (!folder) return std::nullopt;
  return *folder / "tovrik-browser-host";
}

// "/usr/bin/app" gives "/usr/share/wenvara"; "/app" lies in the root and gives "/share/wenvara".
std::optional<fs::path> resource_dir_of(const fs::path& executable) {
  auto folder = folder_of(executable);
  if (!folder) return std::nullopt;
  // The root's parent is the root itself.
  const fs::path prefix = folder->has_relative_path() ? folder->parent_path() : *folder;
  return prefix / "share" / "wenvara";
}

std::optional<fs::path> bundled_browser_host() {
  auto exe = running_executable();
  return exe ? host_beside(*exe) : std::nullopt;
}

std::optional<fs::path> bundled_extension_dir() {
  auto exe = running_executable();
  if (!exe) return std::nullopt;
  auto resources = resource_dir_of(*exe);
  if (!resources) return std::nullopt;
  return *resources / "browser-extension";
}

}  // namespace wenvara_ui_lib::browser
