#pragma once

#include <expected>
#include <string>

namespace wenvara_ui_lib::platform {

class GtkShell;

// Creates the tray icon "main" with its menu for the life of the process. A
// left click toggles the popover; the menu opens on a right click. Fails when
// the image, the menu or the icon cannot be made.
[[nodiscard]] std::expected<void, std::string> create_tray(GtkShell& shell);

}  // namespace wenvara_ui_lib::platform
