#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wenvara_ui_lib::platform {

class GtkShell;

// A chord text such as "CmdOrCtrl+Shift+Space" in GTK's accelerator form
// ("<Control><Shift>space"); none when a part is not understood.
[[nodiscard]] std::optional<std::string> gtk_accelerator(std::string_view chord);

// Grabs the first free quick-access chord system-wide (X11 only); a press
// toggles the quick-access window. Reports through the log, never fails.
void register_quick_access_shortcut(GtkShell& shell);

}  // namespace wenvara_ui_lib::platform
