#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wenvara_ui_lib::shell {

// The page's path service: base directories by the numbers the page's shell
// library sends, resolved with the XDG rules, and joining path parts.

// Joins the parts with "/" and normalises the result lexically: empty and "."
// components are dropped, ".." removes the component before it (at the root it
// is dropped), repeated separators collapse. Nothing at all gives ".".
[[nodiscard]] std::string join_paths(std::span<const std::string> parts);

// What the resolver reads from the process: environment variables and files.
struct PathEnvironment {
  std::function<std::optional<std::string>(std::string_view name)> variable;
  std::function<std::optional<std::string>(const std::string& path)> read_file;
};

// The running process's environment and file system.
[[nodiscard]] PathEnvironment process_path_environment();

// The base directory `directory` (the page's number for it), with `relative`
// appended when given. `relative` must stay inside the base directory: no
// absolute path and no ".." component. The error is the text for the page.
[[nodiscard]] std::expected<std::string, std::string> resolve_directory(
    std::uint32_t directory, const std::optional<std::string>& relative,
    const PathEnvironment& env);

}  // namespace wenvara_ui_lib::shell
