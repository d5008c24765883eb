#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/placement.hpp"

namespace wenvara_ui_lib::shell {

// The tray menu as the desktop's tray host reads it over D-Bus. Item 0 is the
// root; the entries of the tray menu follow as 1, 2, ... in menu order.
struct ExportedMenuItem {
  std::int32_t id = 0;
  bool separator = false;
  std::string label;  // with '_' doubled: a single one marks a mnemonic
  bool enabled = true;
  std::vector<std::string> shortcut;  // key names, modifiers first; empty without one
  bool operator==(const ExportedMenuItem&) const = default;
};

[[nodiscard]] std::vector<ExportedMenuItem> exported_menu();

// The tray menu id ("lock_now", ...) of an exported item; none for the root, a
// separator or an id we never exported.
[[nodiscard]] std::optional<std::string_view> exported_menu_entry_id(std::int32_t item_id);

// A chord text such as "CmdOrCtrl+L" as the menu's key names {"Control", "l"};
// empty when a part is not understood.
[[nodiscard]] std::vector<std::string> exported_menu_shortcut(std::string_view chord);

// A straight-alpha RGBA image (rows `rowstride` bytes apart) as the tray
// protocol's pixmap: ARGB32, each pixel's bytes in network order (A, R, G, B).
// Empty when the sizes do not fit the data.
[[nodiscard]] std::vector<std::uint8_t> argb32_network_order(std::span<const std::uint8_t> rgba,
                                                             int width, int height, int rowstride);

// The tray host's click position (screen pixels) as the icon's rectangle:
// a point, so the popover opens right under the pointer. Hosts that do not
// know the position send (0, 0): that gives none and the last known stays.
[[nodiscard]] std::optional<TrayRect> tray_rect_from_click(std::int32_t x, std::int32_t y);

}  // namespace wenvara_ui_lib::shell
