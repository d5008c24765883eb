#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tovrik_ipc {

// A path as UTF-8 text; every ill-formed byte sequence becomes U+FFFD.
[[nodiscard]] std::string path_to_text(const std::filesystem::path& path);

// The daemon's pipe name for a socket path: `\\.\pipe\tovrik-` and 16 hex
// digits of a hash that ignores slash direction, letter case, a `\\?\`
// prefix and trailing separators; a path that already names a pipe
// (`\\.\pipe\…`, case-sensitive) is that pipe.
[[nodiscard]] std::string pipe_name_for_str(std::string_view text);

// `pipe_name_for_str` of `path_to_text(path)`.
[[nodiscard]] std::string pipe_name_for(const std::filesystem::path& path);

}  // namespace tovrik_ipc
