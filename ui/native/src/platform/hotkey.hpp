#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wenvara_ui_lib::platform {

class GtkShell;

// A chord text such as "CmdOrCtrl+Shift+Space" in GTK's accelerator form
// ("<Control><Shift>space"); none when a part is not understood.
[[nodiscard]] std::optional<std::string> gtk_accelerator(std::string_view chord);

// Binds the quick-access shortcut through the desktop's global-shortcuts
// portal where the session bus offers it, else grabs the first free chord on
// X11; a press toggles the quick-access window. Asynchronous; reports through
// the log, never fails.
void register_quick_access_shortcut(GtkShell& shell);

}  // namespace wenvara_ui_lib::platform
