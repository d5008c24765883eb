/*
 * Checks the data a tray item hands to its host and what is made of the host's clicks. The menu
 * tests cover the exported items, the way from an item id back to a menu entry, and chords as key
 * names. The pixmap test covers the byte order of icon pixels, and the click tests follow a point
 * through tray_rect_from_click into anchor_popover.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/placement.hpp"
#include "shell/tray_item.hpp"

namespace wenvara_ui_lib::shell {
namespace {

using Keys = std::vector<std::string>;

// Ids run from 1 in menu order and separators use one up too, so inserting an entry shifts the ids
// after it. Fields left out of a row are compared at their defaults.
TEST(ExportedMenu, TheTrayMenuInOrderWithTextsStatesAndKeys) {
  const std::vector<ExportedMenuItem> expected = {
      {.id = 1, .label = "Lock now", .enabled = true, .shortcut = {"Control", "l"}},
      {.id = 2, .label = "Open Wenvara\xE2\x80\xA6", .enabled = true},
      {.id = 3, .separator = true},
      {.id = 4, .label = "About Wenvara", .enabled = true},
      {.id = 5, .separator = true},
      {.id = 6, .label = "Quit Wenvara", .enabled = true, .shortcut = {"Control", "q"}},
  };
  EXPECT_EQ(exported_menu(), expected);
}

// These ids must agree with the exported order above. The root, separators and ids outside 1 to 6
// lead to no entry.
TEST(ExportedMenu, ItemIdsLeadBackToTheMenuEntries) {
  const struct {
    std::int32_t item;
    std::optional<std::string_view> entry;
  } cases[] = {
      {0, std::nullopt},                                         // the root
      {1, "lock_now"},   {2, "open_window"}, {3, std::nullopt},  // a separator
      {4, "about"},      {5, std::nullopt},  {6, "quit"},
      {7, std::nullopt}, {-1, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(exported_menu_entry_id(c.item), c.entry) << c.item;
}

// One part that is not understood empties the whole list: "Super+L" gives no keys, not a bare l.
TEST(ExportedMenu, ChordsAsKeyNames) {
  const struct {
    std::string_view chord;
    Keys keys;
  } cases[] = {
      {"CmdOrCtrl+L", {"Control", "l"}},
      {"CmdOrCtrl+Shift+Space", {"Control", "Shift", "space"}},
      {"Alt+7", {"Alt", "7"}},
      {"Super+L", {}},
      {"CmdOrCtrl+F4", {}},
      {"CmdOrCtrl+", {}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(exported_menu_shortcut(c.chord), c.keys) << c.chord;
}

// Alpha moves to the front of each pixel, so 1, 2, 3, 4 becomes 4, 1, 2, 3. The 0xEE bytes are
// padding and must not appear in the result.
TEST(TrayPixmap, RgbaRowsBecomeArgbInNetworkOrderSkippingRowPadding) {
  // Two pixels a row, rows padded to 12 bytes; the last row is not padded.
  const std::array<std::uint8_t, 20> rgba = {
      1, 2,  3,  4,  5,  6,  7,  8,  0xEE, 0xEE, 0xEE, 0xEE,  //
      9, 10, 11, 12, 13, 14, 15, 16,
  };
  EXPECT_EQ(argb32_network_order(rgba, 2, 2, 12),
            (std::vector<std::uint8_t>{4, 1, 2, 3, 8, 5, 6, 7, 12, 9, 10, 11, 16, 13, 14, 15}));

  // The least data for this picture is one full row of 12 bytes plus a last row of 2 * 4 = 8, so
  // 20 bytes. That makes 19 one too few, and a row stride of 7 is less than the 8 bytes of pixels.
  // Bad input gives an empty result.
  const struct {
    std::size_t bytes;
    int width, height, rowstride;
  } bad[] = {
      {19, 2, 2, 12},  // data ends inside the last pixel
      {20, 2, 2, 7},   // rows shorter than their pixels
      {20, 0, 2, 12},
      {20, 2, 0, 12},
  };
  for (const auto& b : bad) {
    EXPECT_TRUE(
        argb32_network_order(std::span(rgba.data(), b.bytes), b.width, b.height, b.rowstride)
            .empty())
        << b.bytes << " " << b.width << "x" << b.height << "/" << b.rowstride;
  }
}

// The rectangle has no size, only a position. Only 0,0 counts as unknown; a single zero or a
// negative coordinate is still a real point.
TEST(TrayClick, TheHostsClickPointIsTheIconRectangle) {
  const struct {
    std::int32_t x, y;
    std::optional<TrayRect> rect;
  } cases[] = {
      {1800, 1070, TrayRect{PhysicalPosition{1800, 1070}, PhysicalSize{0, 0}}},
      {-300, 12, TrayRect{PhysicalPosition{-300, 12}, PhysicalSize{0, 0}}},  // a monitor left of 0
      {0, 500, TrayRect{PhysicalPosition{0, 500}, PhysicalSize{0, 0}}},
      {0, 0, std::nullopt},  // the host does not know where
  };
  for (const auto& c : cases)
    EXPECT_EQ(tray_rect_from_click(c.x, c.y), c.rect) << c.x << "," << c.y;
}

// The popover is centred on the click: 1000 - 320 / 2 = 840. At y 1070 it does not fit below, so
// its top goes to 1070 - 420 = 650. At x 3830, centring gives 3670, which is pulled back to 3840 -
// 320 = 3520; at x 1930, centring gives 1770, which is moved to the monitor's left edge at 1920.
TEST(TrayClick, PopoverOpensAtTheClickInsideItsMonitor) {
  const std::array<Monitor, 2> monitors = {{
      {PhysicalPosition{0, 0}, PhysicalSize{1920, 1080}, 1.0},
      {PhysicalPosition{1920, 0}, PhysicalSize{1920, 1080}, 1.0},
  }};
  const PhysicalSize popover{320, 420};
  const struct {
    std::int32_t x, y;
    PhysicalPosition at;
  } cases[] = {
      {1000, 30, {840, 30}},      // top bar: right under the pointer
      {1000, 1070, {840, 650}},   // bottom panel: above the pointer
      {3830, 30, {3520, 30}},     // right edge of the second monitor: kept inside it
      {1930, 1075, {1920, 655}},  // left edge of the second monitor
  };
  for (const auto& c : cases) {
    const Placement placement =
        anchor_popover(popover, tray_rect_from_click(c.x, c.y), monitors, monitors[0]);
    EXPECT_EQ(placement.move_to, c.at) << c.x << "," << c.y;
    EXPECT_EQ(placement.warning, std::nullopt) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
