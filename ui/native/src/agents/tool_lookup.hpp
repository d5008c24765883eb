#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the tovrik command-line tool is looked for. The search is a pure
// function of the executable's folder, the environment and a file test, so
// both platforms' rules can be checked anywhere.

namespace wenvara_ui_lib::agents {

struct ToolRules {
  std::string_view tool;        // "tovrik" / "tovrik.exe"
  std::string_view in_profile;  // under LOCALAPPDATA and ProgramFiles, native separators
  char list_separator;          // of PATH
  char path_separator;          // between folder and name
  bool quoted_list_entries;     // Windows keeps "…" stretches of PATH whole
  bool (*is_absolute)(std::string_view);
};

[[nodiscard]] const ToolRules& linux_rules();
[[nodiscard]] const ToolRules& windows_rules();

// Reads one environment variable; none when it is unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;
// Whether a path names an existing regular file (links followed).
using FileTest = std::function<bool(const std::string&)>;

// Every candidate in the order tried: beside the executable, each absolute
// PATH entry, LOCALAPPDATA and ProgramFiles when absolute, then the two fixed
// paths.
[[nodiscard]] std::vector<std::string> tool_candidates(const ToolRules& rules,
                                                       std::optional<std::string> exe_dir,
                                                       const EnvLookup& env);

// The first candidate that exists, or none.
[[nodiscard]] std::optional<std::string> locate_tool(const ToolRules& rules,
                                                     std::optional<std::string> exe_dir,
                                                     const EnvLookup& env, const FileTest& exists);

// The tool for this process: looked up afresh on every call, from a
// blocking-pool thread only.
[[nodiscard]] std::optional<std::filesystem::path> tovrik_binary();

}  // namespace wenvara_ui_lib::agents
