#pragma once

#include <gio/gio.h>

#include <functional>
#include <string_view>
#include <vector>

#include "shell/tray_item.hpp"

// The tray item's menu as the desktop reads it: the com.canonical.dbusmenu
// interface's properties and methods over the fixed tray menu.

namespace wenvara_ui_lib::platform {

using Menu = std::vector<shell::ExportedMenuItem>;
using MenuItemHandler = std::function<void(std::string_view id)>;

// The interface's property `name`; null for one it does not have.
[[nodiscard]] GVariant* dbusmenu_property(std::string_view name);

// Answers one method call on `invocation`; a click on an entry goes to `on_item`.
void call_dbusmenu(const Menu& menu, const MenuItemHandler& on_item, std::string_view method,
                   GVariant* params, GDBusMethodInvocation* invocation);

}  // namespace wenvara_ui_lib::platform
