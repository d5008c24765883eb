#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ipc/ui_ipc_error.hpp"
#include "tovrik_browser_setup/browser.hpp"

namespace wenvara_ui_lib::browser {

// A launcher may stay running as the browser itself; past this wait that
// counts as success.
inline constexpr std::chrono::milliseconds kOpenerWait{2000};

// The program that starts a browser, looked up on PATH; none for a browser
// without a launcher here.
[[nodiscard]] std::optional<std::string_view> launcher_of(std::string_view browser_id);

// Shows the folder in the file manager (`xdg-open`). Blocks up to the wait.
[[nodiscard]] std::expected<void, ipc::UiIpcError> reveal_folder(
    const std::filesystem::path& folder);

// Opens the browser's extensions page with its launcher. Blocks up to the wait.
[[nodiscard]] std::expected<void, ipc::UiIpcError> open_extensions_page(
    const tovrik_browser_setup::Browser& browser);

}  // namespace wenvara_ui_lib::browser
