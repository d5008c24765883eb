#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "shell/tray_logic.hpp"

namespace wenvara_ui_lib::platform {

// The desktop's calls on our tray item and its menu, on the main thread.
struct StatusNotifierHandlers {
  std::function<void(const shell::TrayIconEvent&)> icon_event;  // clicks the host reports
  std::function<void()> context_menu;                           // the host wants our own menu
  std::function<void(std::string_view id)> menu_item;           // an entry of the tray menu
  // True once a watcher has taken the item (its host shows it); false when
  // the watcher refused it or left the bus.
  std::function<void(bool shown)> shown;
};

// The tray icon's image as the item's pixmap: ARGB32 in network byte order.
struct StatusNotifierImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> argb;
};

// Exports the tray item and its menu on `connection` for the life of the
// process, and registers the item with each StatusNotifierWatcher that
// appears on the bus. Without a watcher nothing is shown and nothing fails.
void export_status_notifier_item(GDBusConnection* connection, StatusNotifierImage image,
                                 StatusNotifierHandlers handlers);

}  // namespace wenvara_ui_lib::platform
