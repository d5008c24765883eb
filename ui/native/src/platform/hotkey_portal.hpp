#pragma once

#include <gio/gio.h>

#include <expected>
#include <functional>
#include <string>

namespace wenvara_ui_lib::platform {

// The desktop portal's answers, on the main thread.
struct PortalShortcutHandlers {
  // Whether the session bus offers the global-shortcuts portal at all; the
  // error says why not. Called once, before anything else.
  std::function<void(std::expected<void, std::string>)> offered;
  // The description of the trigger the desktop granted (empty when it
  // assigned none), or why it bound nothing.
  std::function<void(std::expected<std::string, std::string>)> bound;
  // The shortcut was pressed.
  std::function<void()> activated;
};

// Asks the desktop's global-shortcuts portal to bind the quick-access
// shortcut with our first chord as the preferred trigger. Asynchronous:
// the answers arrive through `handlers`.
void bind_portal_shortcut(GDBusConnection* connection, PortalShortcutHandlers handlers);

}  // namespace wenvara_ui_lib::platform
