#pragma once

#include <gio/gio.h>

#include <expected>
#include <functional>
#include <string>

#include "shell/shortcut.hpp"

namespace wenvara_ui_lib::platform {

// The desktop portal's answers, on the main thread.
struct PortalShortcutHandlers {
  // Called once: the description of the trigger the desktop granted (empty
  // while it has assigned no keys), or why it bound nothing. After a miss the
  // portal is not listened to any more.
  std::function<void(std::expected<std::string, shell::PortalMiss>)> bound;
  // After a grant: the desktop's new description of the trigger.
  std::function<void(std::string)> changed;
  // After a grant: the shortcut was pressed.
  std::function<void()> activated;
};

// Asks the desktop's global-shortcuts portal to bind the quick-access
// shortcut with our first chord as the preferred trigger. Asynchronous:
// the answers arrive through `handlers`.
void bind_portal_shortcut(GDBusConnection* connection, PortalShortcutHandlers handlers);

}  // namespace wenvara_ui_lib::platform
