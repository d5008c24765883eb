/*
 * Turns a numbered base directory and an optional relative path into one normalised path string.
 * resolve_directory checks the relative part, has resolve_base pick the rule for the number, and
 * joins the two. The lookups read variables and files through the PathEnvironment they are given,
 * so process_path_environment is the one place here that touches the real process. Results built
 * from environment values pass through join_paths, which works on text alone and does not consult
 * the file system. Failures travel back as text in the expected's error.
 */
#include "shell/path_service.hpp"

#include <glib.h>

#include <array>
#include <cstdlib>
#include <ranges>
#include <vector>

#include <fmt/format.h>

#include "core/read_file.hpp"

namespace wenvara_ui_lib::shell {
namespace {

// The page's numbers for the base directories this shell resolves; the
// others (the application's own folders, resources, fonts, the executable)
// are not offered.
enum class Base : std::uint32_t {
  Audio = 1,
  Cache = 2,
  Config = 3,
  Data = 4,
  LocalData = 5,
  Document = 6,
  Download = 7,
  Picture = 8,
  Public = 9,
  Video = 10,
  Temp = 12,
  Desktop = 18,
  Home = 21,
  Runtime = 22,
  Template = 23,
};

// A user directory of xdg-user-dirs: its key in user-dirs.dirs and the folder
// under the home directory it defaults to when the file does not name it.
struct UserDir {
  Base base;
  std::string_view key;
  std::string_view fallback;
};
// resolve_base searches this table before its switch, so a base listed here is looked up in
// user-dirs.dirs and needs no case there.
constexpr std::array<UserDir, 8> USER_DIRS = {{
    {Base::Audio, "XDG_MUSIC_DIR", "Music"},
    {Base::Document, "XDG_DOCUMENTS_DIR", "Documents"},
    {Base::Download, "XDG_DOWNLOAD_DIR", "Downloads"},
    {Base::Picture, "XDG_PICTURES_DIR", "Pictures"},
    {Base::Public, "XDG_PUBLICSHARE_DIR", "Public"},
    {Base::Video, "XDG_VIDEOS_DIR", "Videos"},
    {Base::Desktop, "XDG_DESKTOP_DIR", "Desktop"},
    {Base::Template, "XDG_TEMPLATES_DIR", "Templates"},
}};

using Resolved = std::expected<std::string, std::string>;

// Relative values are ignored, as the XDG base directory rules require.
std::optional<std::string> absolute_variable(const PathEnvironment& env, std::string_view name) {
  // The one starts_with test also turns away an empty value, so callers see unset, empty and
  // relative alike and take their fallback.
  auto value = env.variable(name);
  if (!value || !value->starts_with('/')) return std::nullopt;
  return value;
}

Resolved home(const PathEnvironment& env) {
  if (auto value = absolute_variable(env, "HOME")) return join_paths(std::array{*value});
  return std::unexpected(std::string("could not find the home directory"));
}

Resolved base_dir(const PathEnvironment& env, std::string_view variable,
                  std::string_view under_home) {
  // Joining a single part only normalises it: "/var/cache//x/" becomes "/var/cache/x".
  if (auto value = absolute_variable(env, variable)) return join_paths(std::array{*value});
  auto h = home(env);
  if (!h) return h;
  return join_paths(std::array{*h, std::string(under_home)});
}

// The value of `key` in user-dirs.dirs: the last line `KEY="$HOME/..."` or
// `KEY="/..."`; other forms are ignored.
std::optional<std::string> user_dirs_entry(std::string_view text, std::string_view key,
                                           const std::string& home_dir) {
  // Overwritten by each usable line, which is how the last one wins; an unusable later line leaves
  // the earlier value in place.
  std::optional<std::string> found;
  for (auto range : text | std::views::split('\n')) {
    std::string_view line(range.begin(), range.end());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
      line.remove_prefix(1);
    // The prefix test alone would accept a longer key that begins with this one; requiring ="
    // straight after the key rules that out.
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    if (!line.starts_with("=\"")) continue;
    line.remove_prefix(2);
    const auto close = line.find('"');
    if (close == std::string_view::npos) continue;
    line = line.substr(0, close);
    if (line == "$HOME" || line.starts_with("$HOME/")) {
      // Dropping the five characters of "$HOME" leaves "/Music" or nothing. The leading slash adds
      // only an empty component, so "/home/me" and "$HOME/Music" give "/home/me/Music", and a bare
      // "$HOME" gives the home directory itself.
      found = join_paths(std::array{home_dir, std::string(line.substr(5))});
    } else if (line.starts_with('/')) {
      found = join_paths(std::array{std::string(line)});
    }
  }
  return found;
}

Resolved user_dir(const PathEnvironment& env, const UserDir& dir) {
  // The home directory is needed for both "$HOME" entries and the default folder, so its absence
  // ends the lookup even if the file names an absolute path.
  auto h = home(env);
  if (!h) return h;
  auto config = base_dir(env, "XDG_CONFIG_HOME", ".config");
  if (config) {
    // An unreadable file and a file without a usable entry both fall through to the default
    // folder.
    if (auto text = env.read_file(join_paths(std::array{*config, std::string("user-dirs.dirs")}))) {
      if (auto entry = user_dirs_entry(*text, dir.key, *h)) return *entry;
    }
  }
  return join_paths(std::array{*h, std::string(dir.fallback)});
}

Resolved resolve_base(std::uint32_t directory, const PathEnvironment& env) {
  for (const UserDir& dir : USER_DIRS) {
    if (static_cast<std::uint32_t>(dir.base) == directory) return user_dir(env, dir);
  }
  // Base has a fixed underlying type, so casting a number without an enumerator is well defined
  // and lands in the default case.
  switch (static_cast<Base>(directory)) {
    case Base::Cache:
      return base_dir(env, "XDG_CACHE_HOME", ".cache");
    case Base::Config:
      return base_dir(env, "XDG_CONFIG_HOME", ".config");
    case Base::Data:
    case Base::LocalData:
      return base_dir(env, "XDG_DATA_HOME", ".local/share");
    case Base::Home:
      return home(env);
    case Base::Temp:
      return join_paths(std::array{absolute_variable(env, "TMPDIR").value_or("/tmp")});
    case Base::Runtime:
      if (auto value = absolute_variable(env, "XDG_RUNTIME_DIR")) {
        return join_paths(std::array{*value});
      }
      // Unlike the other bases, the runtime directory has no default to fall back on.
      return std::unexpected(std::string("could not find the runtime directory"));
    default:
      return std::unexpected(fmt::format("unknown base directory {}", directory));
  }
}

// Compares whole components, so "a..b" passes while "a/../b" is refused even though it would end
// up inside. An empty path passes.
bool stays_inside(std::string_view relative) {
  if (relative.starts_with('/')) return false;
  for (auto part : relative | std::views::split('/')) {
    if (std::string_view(part.begin(), part.end()) == "..") return false;
  }
  return true;
}

}  // namespace

std::string join_paths(std::span<const std::string> parts) {
  // Only the first part decides this; a leading slash in a later part is just an empty component.
  const bool absolute = !parts.empty() && parts.front().starts_with('/');
  // These views point into the strings of `parts`, which must stay alive until the result is
  // built.
  std::vector<std::string_view> kept;
  for (const std::string& part : parts) {
    for (auto range : part | std::views::split('/')) {
      const std::string_view name(range.begin(), range.end());
      if (name.empty() || name == ".") continue;
      // A ".." cancels a kept name but never another "..". So "/a/../../b" gives "/b", while the
      // relative "a/../../b" gives "../b".
      if (name == ".." && !kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (name != ".." || !absolute) {
        kept.push_back(name);
      }
    }
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  return out.empty() ? "." : out;
}

PathEnvironment process_path_environment() {
  return {
      .variable = [](std::string_view name) -> std::optional<std::string> {
        // The copy supplies the terminating NUL that getenv needs and a string_view does not
        // promise.
        const char* value = std::getenv(std::string(name).c_str());
        if (value != nullptr) return std::string(value);
        // Without HOME, the account's home directory as the system records it.
        if (name == "HOME") return std::string(g_get_home_dir());
        return std::nullopt;
      },
      .read_file = [](const std::string& path) -> std::optional<std::string> {
        auto text = core::read_file(path);
        if (!text) return std::nullopt;
        return std::move(*text);
      },
  };
}

std::expected<std::string, std::string> resolve_directory(
    std::uint32_t directory, const std::optional<std::string>& relative,
    const PathEnvironment& env) {
  // Checked on the raw text before joining, because join_paths would resolve a ".." and hide it.
  if (relative && !stays_inside(*relative)) {
    return std::unexpected(std::string("the path must stay inside the base directory"));
  }
  auto base = resolve_base(directory, env);
  if (!base || !relative || relative->empty()) return base;
  return join_paths(std::array{*base, *relative});
}

}  // namespace wenvara_ui_lib::shell
