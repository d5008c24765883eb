#pragma once

#include <optional>
#include <string>

namespace wenvara_ui_lib {

// The quick-access chord that start-up managed to register, such as
// "CmdOrCtrl+Shift+Space", kept process-wide behind a lock of its own. Set
// once by the shortcut's registration; read by the page's status command from
// any thread.
void set_quick_access_active_shortcut(std::string chord);

// The registered chord; none when no chord was registered.
[[nodiscard]] std::optional<std::string> quick_access_active_shortcut();

}  // namespace wenvara_ui_lib
