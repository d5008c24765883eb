/*
 * Builds an ordered list of paths where the tool may be and returns the first one the file test
 * accepts. tovrik_binary supplies the real inputs: the running program's folder, the process
 * environment and a check on the file system. locate_tool and tool_candidates work only from what
 * they are given, and the platform differences sit in the two ToolRules tables. Since the first
 * match wins, changing the order of the candidates changes which tool is run.
 */
#include "agents/tool_lookup.hpp"

#include <cstdlib>
#include <system_error>

namespace wenvara_ui_lib::agents {

namespace {

bool posix_absolute(std::string_view p) {
  return !p.empty() && p.front() == '/';
}

// "C:\…", "C:/…" or a UNC "\\server\…".
bool windows_absolute(std::string_view p) {
  // "C:\x" passes, while "C:x" fails because it depends on the drive's current folder. The size
  // test comes first so that the indexing stays in range.
  if (p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/')) {
    const char d = p[0];
    return (d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z');
  }
  return p.starts_with("\\\\");
}

constexpr ToolRules kLinux{"tovrik", "Wenvara/bin/tovrik", ':', '/', false, &posix_absolute};
constexpr ToolRules kWindows{"tovrik.exe", "Wenvara\\bin\\tovrik.exe", ';', '\\',
                             true,         &windows_absolute};

// Added last under both rule sets, so a tool found by any other route wins over these.
constexpr std::string_view kFixed[] = {"/opt/homebrew/bin/tovrik", "/usr/local/bin/tovrik"};

// "/usr/bin" and "/usr/bin/" both give "/usr/bin/tovrik". A trailing '/' also counts under the
// Windows rules, where either slash separates.
std::string join(const ToolRules& rules, std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != rules.path_separator && out.back() != '/') {
    out.push_back(rules.path_separator);
  }
  out.append(name);
  return out;
}

// PATH split at the separator; where quotes count, a quoted stretch may hold
// the separator and the quotes themselves are dropped.
std::vector<std::string> split_list(const ToolRules& rules, std::string_view list) {
  // Starting with one empty entry keeps back() valid from the first character. "/a::/b" gives
  // "/a", "" and "/b"; the empty one is dropped later by is_absolute. An unclosed quote makes the
  // rest of the list one entry.
  std::vector<std::string> entries(1);
  bool quoted = false;
  for (const char c : list) {
    if (rules.quoted_list_entries && c == '"') {
      quoted = !quoted;
    } else if (c == rules.list_separator && !quoted) {
      entries.emplace_back();
    } else {
      entries.back().push_back(c);
    }
  }
  return entries;
}

}  // namespace

const ToolRules& linux_rules() {
  return kLinux;
}
const ToolRules& windows_rules() {
  return kWindows;
}

std::vector<std::string> tool_candidates(const ToolRules& rules, std::optional<std::string> exe_dir,
                                         const EnvLookup& env) {
  std::vector<std::string> out;
  if (exe_dir) out.push_back(join(rules, *exe_dir, rules.tool));
  if (auto path = env("PATH")) {
    for (const std::string& entry : split_list(rules, *path)) {
      if (rules.is_absolute(entry)) out.push_back(join(rules, entry, rules.tool));
    }
  }
  // An empty or relative folder would name one below the current folder,
  // where anyone could plant the tool: skipped like such PATH entries.
  for (const std::string_view var : {"LOCALAPPDATA", "ProgramFiles"}) {
    if (auto base = env(var); base && rules.is_absolute(*base)) {
      out.push_back(join(rules, *base, rules.in_profile));
    }
  }
  for (const std::string_view fixed : kFixed)
    out.emplace_back(fixed);
  return out;
}

std::optional<std::string> locate_tool(const ToolRules& rules, std::optional<std::string> exe_dir,
                                       const EnvLookup& env, const FileTest& exists) {
  // The temporary vector lives as long as the loop, so the match can be moved out of it.
  for (std::string& candidate : tool_candidates(rules, std::move(exe_dir), env)) {
    if (exists(candidate)) return std::move(candidate);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> tovrik_binary() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::optional<std::string> exe_dir;
  // If the link cannot be read, the search goes on without the folder beside the executable.
  if (!ec) exe_dir = exe.parent_path().string();
  const EnvLookup env = [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated string, which a string_view does not promise.
    const char* v = std::getenv(std::string(name).c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
  const FileTest exists = [](const std::string& p) {
    // With an error code a path that cannot be examined counts as absent instead of throwing.
    std::error_code e;
    return std::filesystem::is_regular_file(p, e);
  };
  auto found = locate_tool(linux_rules(), std::move(exe_dir), env, exists);
  if (!found) return std::nullopt;
  return std::filesystem::path(std::move(*found));
}

}  // namespace wenvara_ui_lib::agents
