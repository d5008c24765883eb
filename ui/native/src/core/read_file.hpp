#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace wenvara_ui_lib::core {

// The whole file, opened close-on-exec so that a child started meanwhile on
// another thread never inherits it; the error is the system's error number.
[[nodiscard]] std::expected<std::string, int> read_file(const std::filesystem::path& path);

}  // namespace wenvara_ui_lib::core
