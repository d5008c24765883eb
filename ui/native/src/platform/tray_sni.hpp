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
  // Whether the classic (XEmbed) icon should show: false only while a host
  // registered with the watcher shows the item. Told at the first answer and
  // at every change after it.
  std::function<void(bool visible)> classic_icon;
};

// One size of the tray icon's image as the item's pixmap: ARGB32 in network
// byte order.
struct StatusNotifierImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> argb;
};

// Exports the tray item and its menu on `connection` for the life of the
// process under the name org.kde.StatusNotifierItem-PID-1, and registers the
// item with each StatusNotifierWatcher that appears on the bus. Whether the
// classic icon shows is told once the bus has said whether a host shows the
// item: without a watcher, or with one without a host, it shows and nothing
// fails. False when the item cannot be offered at all: nothing is told then.
bool export_status_notifier_item(GDBusConnection* connection,
                                 std::vector<StatusNotifierImage> images,
                                 StatusNotifierHandlers handlers);

}  // namespace wenvara_ui_lib::platform
