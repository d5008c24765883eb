#pragma once

#include <expected>
#include <string>

#include "core/window.hpp"

namespace wenvara_ui_lib::platform {

class GtkShell;

// Creates the tray icon "main" with its menu for the life of the process. A
// left click toggles the popover; the menu opens on a right click. Fails when
// the image, the menu or the icon cannot be made.
[[nodiscard]] std::expected<void, std::string> create_tray(GtkShell& shell);

#ifdef WENVARA_TEST_HOOKS
// Test builds only: prints whether a small window is shown after a toggle, and
// the tray rectangle it was placed by, for the GUI tests.
void report_small_window(GtkShell& shell, core::WindowLabel label);
#endif

}  // namespace wenvara_ui_lib::platform
