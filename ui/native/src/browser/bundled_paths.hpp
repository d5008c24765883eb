#pragma once

#include <expected>
#include <filesystem>
#include <optional>

#include "ipc/ui_ipc_error.hpp"

namespace wenvara_ui_lib::browser {

// The user's home folder, looked up afresh: `HOME` when set and absolute,
// else our password-database entry's; `no_home` when neither gives one.
[[nodiscard]] std::expected<std::filesystem::path, ipc::UiIpcError> home_for_browser();

// The host program delivered beside an executable: "tovrik-browser-host" in
// its folder; none when the path has no parent folder.
[[nodiscard]] std::optional<std::filesystem::path> host_beside(
    const std::filesystem::path& executable);

// The resource folder of an executable: "share/wenvara" in the parent of its
// folder, without ".." components.
[[nodiscard]] std::optional<std::filesystem::path> resource_dir_of(
    const std::filesystem::path& executable);

// The running executable's host program and extension folder
// ("browser-extension" in the resource folder); none when the executable's
// path cannot be read. Neither is checked for existence.
[[nodiscard]] std::optional<std::filesystem::path> bundled_browser_host();
[[nodiscard]] std::optional<std::filesystem::path> bundled_extension_dir();

}  // namespace wenvara_ui_lib::browser
