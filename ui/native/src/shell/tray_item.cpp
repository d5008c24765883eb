/*
 * Turns the fixed tray menu, icon pixels and click positions into the forms a tray host reads over
 * D-Bus. The exported ids are positions in TRAY_MENU plus one, and the lookup of a chosen item
 * undoes that sum, so the two must change together. No state is kept here: each call works from
 * its arguments and the constant menu.
 */
#include "shell/tray_item.hpp"

#include "shell/shortcut.hpp"
#include "shell/tray_logic.hpp"

namespace wenvara_ui_lib::shell {
namespace {

std::string escaped_label(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '_') out += '_';
  }
  return out;
}

}  // namespace

std::vector<ExportedMenuItem> exported_menu() {
  std::vector<ExportedMenuItem> items;
  // Separators use up an id too: "lock_now" is 1, "open_window" 2, the first separator 3 and
  // "about" 4.
  std::int32_t id = 1;
  for (const TrayMenuEntry& entry : TRAY_MENU) {
    ExportedMenuItem item{.id = id++, .separator = entry.separator, .enabled = entry.enabled};
    if (!entry.separator) {
      item.label = escaped_label(entry.text);
      if (entry.accelerator) item.shortcut = exported_menu_shortcut(*entry.accelerator);
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::optional<std::string_view> exported_menu_entry_id(std::int32_t item_id) {
  // Id 0, the root, must stop here: it would pass the size test, and subtracting 1 from it as an
  // unsigned index would wrap around.
  if (item_id < 1 || static_cast<std::size_t>(item_id) > TRAY_MENU.size()) return std::nullopt;
  const TrayMenuEntry& entry = TRAY_MENU[static_cast<std::size_t>(item_id) - 1];
  if (entry.separator) return std::nullopt;
  return entry.id;
}

std::vector<std::string> exported_menu_shortcut(std::string_view chord) {
  const auto keys = parse_chord(chord);
  if (!keys) return {};
  std::vector<std::string> out;
  if (keys->ctrl) out.emplace_back("Control");
  if (keys->shift) out.emplace_back("Shift");
  if (keys->alt) out.emplace_back("Alt");
  out.push_back(keysym_name(*keys));
  return out;
}

std::vector<std::uint8_t> argb32_network_order(std::span<const std::uint8_t> rgba, int width,
                                               int height, int rowstride) {
  // The last row counts only its pixels: 2 by 2 pixels with a rowstride of 12 need 12 + 8 = 20
  // bytes, not 24.
  if (width <= 0 || height <= 0 || rowstride < width * 4) return {};
  // The last row need not be padded out to the full stride.
  const auto needed = static_cast<std::size_t>(rowstride) * static_cast<std::size_t>(height - 1) +
                      static_cast<std::size_t>(width) * 4;
  if (rgba.size() < needed) return {};
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* p = rgba.data() + static_cast<std::size_t>(row) * rowstride;
    for (int col = 0; col < width; ++col, p += 4) {
      out.insert(out.end(), {p[3], p[0], p[1], p[2]});
    }
  }
  return out;
}

std::optional<TrayRect> tray_rect_from_click(std::int32_t x, std::int32_t y) {
  // Only both zeros together mean unknown; (0, 5) is a real position on the left edge.
  if (x == 0 && y == 0) return std::nullopt;
  return TrayRect{.position = PhysicalPosition{x, y}, .size = PhysicalSize{0, 0}};
}

}  // namespace wenvara_ui_lib::shell
