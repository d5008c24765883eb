/*
 * Checks where the tray popover and the quick access window are placed, and when losing the focus
 * hides a window. The placement functions take sizes, rectangles and monitors as plain values and
 * return a Placement, which holds a target position, a warning, or a request to let the shell
 * centre the window. No real window or monitor is therefore needed. The popover goes next to the
 * tray icon, and to the primary monitor's top right corner when the icon's monitor is not known.
 * Quick access is centred on the first monitor that is known.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "shell/placement.hpp"
#include "shell/shell_state.hpp"

namespace wenvara_ui_lib::shell {
namespace {

// In physical pixels, so a monitor's scale does not change it; half the width, 160, turns up in
// the expected values below.
constexpr PhysicalSize POPOVER{320, 420};

Monitor monitor(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h,
                double scale = 1.0) {
  return Monitor{{x, y}, {w, h}, scale};
}

TrayRect physical_rect(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h) {
  return TrayRect{PhysicalPosition{x, y}, PhysicalSize{w, h}};
}

// Logical values are multiplied by a monitor's scale before they can be compared with its physical
// bounds.
TrayRect logical_rect(double x, double y, double w, double h) {
  return TrayRect{LogicalPosition{x, y}, LogicalSize{w, h}};
}

// The two monitors meet at x = 1920, which the tests for the shared edge rely on.
const Monitor FULL_HD = monitor(0, 0, 1920, 1080);
const Monitor RIGHT_QHD = monitor(1920, 0, 2560, 1440);

// The cases are filled in by position, so the order of the members matters.
struct AnchorCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  std::string name;
  TrayRect rect;
  std::vector<Monitor> monitors;
  PhysicalSize popover = POPOVER;
  PhysicalPosition expected;
};

class AnchorOnMonitor : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorOnMonitor, PlacesNextToTheIcon) {
  const AnchorCase& c = GetParam();
  // The primary monitor is passed as well but must not be used, since in each case some listed
  // monitor holds the icon.
  const Placement placement = anchor_popover(c.popover, c.rect, c.monitors, FULL_HD);
  // The expected value has no warning, so a result from the fallback path would fail even at the
  // right position.
  EXPECT_EQ(placement, Placement{.move_to = c.expected});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorOnMonitor,
    ::testing::Values(
        // Bottom taskbar: no room below, so the popover's bottom meets the icon's top.
        AnchorCase{
            "BottomTaskbar", physical_rect(1700, 1050, 24, 24), {FULL_HD}, POPOVER, {1552, 630}},
        AnchorCase{"TopTaskbar", physical_rect(800, 0, 24, 24), {FULL_HD}, POPOVER, {652, 24}},
        AnchorCase{
            "RightEdgeKeepsInside", physical_rect(1900, 0, 20, 24), {FULL_HD}, POPOVER, {1600, 24}},
        AnchorCase{"LeftEdgeKeepsInside", physical_rect(0, 0, 24, 24), {FULL_HD}, POPOVER, {0, 24}},
        AnchorCase{"WiderThanMonitorSticksToLeft",
                   physical_rect(100, 0, 20, 20),
                   {monitor(0, 0, 300, 1000)},
                   POPOVER,
                   {0, 20}},
        AnchorCase{"NoRoomAboveStopsAtTop",
                   physical_rect(500, 200, 20, 20),
                   {monitor(0, 0, 1000, 500)},
                   POPOVER,
                   {350, 0}},
        // The bottom edge may sit exactly on the monitor's bottom; the popover then fits
        // only above.
        AnchorCase{"BottomEdgeOnMonitorBottom",
                   physical_rect(100, 1056, 24, 24),
                   {FULL_HD},
                   POPOVER,
                   {0, 636}},
        AnchorCase{"LogicalRectScalesWithMonitor",
                   logical_rect(1000, 1068, 24, 12),
                   {monitor(0, 0, 3840, 2160, 2.0)},
                   POPOVER,
                   {1864, 1716}},
        AnchorCase{"MixedUnits",
                   TrayRect{PhysicalPosition{1000, 0}, LogicalSize{24, 24}},
                   {monitor(0, 0, 3840, 2160, 2.0)},
                   POPOVER,
                   {864, 48}},
        // Fractions are dropped towards zero, also left of the origin.
        AnchorCase{"TruncatesTowardsZero",
                   logical_rect(-100.25, 0, 25, 24.5),
                   {monitor(-1920, 0, 3840, 1080)},
                   POPOVER,
                   {-247, 24}},
        AnchorCase{"SecondMonitorHoldsIcon",
                   physical_rect(4400, 1410, 24, 30),
                   {FULL_HD, RIGHT_QHD},
                   POPOVER,
                   {4160, 990}},
        // The icon's centre on the shared edge belongs to the right monitor.
        AnchorCase{"CentreOnSharedEdge",
                   physical_rect(1908, 0, 24, 24),
                   {FULL_HD, RIGHT_QHD},
                   POPOVER,
                   {1920, 24}},
        // Overlapping monitors: the first in the list wins, with its own scale.
        AnchorCase{"FirstMatchWins",
                   logical_rect(900, 0, 24, 24),
                   {FULL_HD, monitor(0, 0, 3840, 2160, 2.0)},
                   POPOVER,
                   {752, 24}},
        AnchorCase{"FirstMatchWinsOtherOrder",
                   logical_rect(900, 0, 24, 24),
                   {monitor(0, 0, 3840, 2160, 2.0), FULL_HD},
                   POPOVER,
                   {1664, 48}}),
    [](const auto& info) { return info.param.name; });

TEST(AnchorPopover, IconOnNoMonitorFallsBackToPrimaryTopRight) {
  struct Case {
    std::vector<Monitor> monitors;
    Monitor primary;
    PhysicalPosition expected;
  };
  // The margins are 12 from the right and 28 from the top. Only they are scaled, not the popover's
  // size: at scale 1.5 they become 18 and 42. The last row also shows that the monitor's own
  // origin is added, here with a negative y.
  const std::vector<Case> cases = {
      {{FULL_HD}, FULL_HD, {1920 - 320 - 12, 28}},
      {{}, FULL_HD, {1920 - 320 - 12, 28}},  // the monitor list failed or was empty
      // Margins are logical: 24 and 56 physical pixels at scale 2.
      {{FULL_HD}, monitor(0, 0, 3840, 2160, 2.0), {3840 - 320 - 24, 56}},
      {{FULL_HD}, monitor(1920, -100, 2560, 1440, 1.5), {1920 + 2560 - 320 - 18, -100 + 42}},
  };
  for (const Case& c : cases) {
    // Centre below every monitor's bottom edge.
    const Placement placement =
        anchor_popover(POPOVER, physical_rect(500, 3000, 24, 24), c.monitors, c.primary);
    // The fallback still moves the window, but the warning says why the icon was not used.
    EXPECT_EQ(placement, (Placement{.move_to = c.expected,
                                    .warning = Warning{TRAY_RECT_NO_MONITOR, std::nullopt}}));
  }
}

TEST(AnchorPopover, NoRectYetFallsBackToPrimaryTopRight) {
  // A missing rectangle gives the same position as an icon on no monitor, 1920 - 320 - 12 = 1588,
  // but a different warning.
  EXPECT_EQ(anchor_popover(POPOVER, std::nullopt, std::vector{FULL_HD}, FULL_HD),
            (Placement{.move_to = PhysicalPosition{1588, 28},
                       .warning = Warning{NO_TRAY_RECT, std::nullopt}}));
}

TEST(AnchorPopover, NoPrimaryMonitorLeavesTheWindow) {
  // With no primary monitor there is nothing to measure from, so move_to stays empty and only the
  // warning is returned.
  EXPECT_EQ(anchor_popover(POPOVER, std::nullopt, {}, std::nullopt),
            (Placement{.warning = Warning{NO_TRAY_RECT, std::nullopt}}));
  EXPECT_EQ(anchor_popover(POPOVER, physical_rect(-50, -50, 10, 10), {}, std::nullopt),
            (Placement{.warning = Warning{TRAY_RECT_NO_MONITOR, std::nullopt}}));
}

TEST(AnchorPopover, NoSizeLeavesTheWindowAndSaysWhy) {
  // The error text travels on as the warning's detail. The icon and monitor passed below are
  // usable, so the missing size alone stops the placement.
  const std::expected<PhysicalSize, std::string> no_size = std::unexpected(std::string("gone"));
  EXPECT_EQ(anchor_popover(no_size, physical_rect(0, 0, 24, 24), std::vector{FULL_HD}, FULL_HD),
            (Placement{.warning = Warning{"popover has no size yet; skipping anchor", "gone"}}));
}

// Converting an out-of-range double or a NaN to an integer with a plain cast is undefined
// behaviour in C++, so both need a defined result: the nearest limit, and 0 for NaN.
TEST(SaturatingI32, TruncatesAndSaturates) {
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  constexpr auto min = std::numeric_limits<std::int32_t>::min();
  const struct {
    double in;
    std::int32_t out;
  } cases[] = {{2.9, 2},    {-2.9, -2},   {0.0, 0},        {std::nan(""), 0},
               {1e12, max}, {-1e12, min}, {INFINITY, max}, {-INFINITY, min}};
  for (const auto& c : cases)
    EXPECT_EQ(saturating_i32(c.in), c.out) << c.in;
}

// Coordinates are truncated before the comparison, so 1079.9 still counts as row 1079. A point at
// (100, 1200) is below the first monitor and left of the second, so none is found.
TEST(MonitorAtPoint, FindsTheMonitorHoldingThePoint) {
  const std::vector monitors = {FULL_HD, RIGHT_QHD};
  EXPECT_EQ(monitor_at_point(monitors, 2000.7, 10), RIGHT_QHD);
  EXPECT_EQ(monitor_at_point(monitors, 1919.9, 1079.9), FULL_HD);
  EXPECT_EQ(monitor_at_point(monitors, 1920, 0), RIGHT_QHD);  // right edges are exclusive
  EXPECT_EQ(monitor_at_point(monitors, -0.5, 0), FULL_HD);    // truncated to 0
  EXPECT_EQ(monitor_at_point(monitors, 100, 1200), std::nullopt);
  EXPECT_EQ(monitor_at_point(monitors, -1, 0), std::nullopt);
}

TEST(CenterOnMonitor, FirstKnownMonitorWins) {
  // The monitors are tried in the order pointer, current, primary. Each has a different origin or
  // size, so the expected position shows which one was used.
  constexpr PhysicalSize quick{640, 420};
  const Monitor primary = monitor(0, 0, 1920, 1080);
  const Monitor current = monitor(-1280, 0, 1280, 1024);
  const Monitor pointer = monitor(1920, 0, 2560, 1440);
  const auto at = [](std::int32_t x, std::int32_t y) {
    return Placement{.move_to = PhysicalPosition{x, y}};
  };
  // Half of the free space is added to the monitor's origin: (2560 - 640) / 2 = 960 and (1440 -
  // 420) / 2 = 510.
  EXPECT_EQ(center_on_monitor(quick, pointer, current, primary), at(1920 + 960, 510));
  EXPECT_EQ(center_on_monitor(quick, std::nullopt, current, primary), at(-1280 + 320, 302));
  EXPECT_EQ(center_on_monitor(quick, std::nullopt, std::nullopt, primary), at(640, 330));
  // Without a monitor no position can be worked out, so the centring is left to the shell, with no
  // warning.
  EXPECT_EQ(center_on_monitor(quick, std::nullopt, std::nullopt, std::nullopt),
            Placement{.centre_by_shell = true});
}

// In the first case (1921 - 640) / 2 = 640.5 becomes 640, and (1080 - 421) / 2 = 329.5 becomes
// 329.
TEST(CenterOnMonitor, EdgeCases) {
  // The remainder of an odd difference is dropped.
  EXPECT_EQ(center_on_monitor(PhysicalSize{640, 421}, monitor(0, 0, 1921, 1080), {}, {}),
            (Placement{.move_to = PhysicalPosition{640, 329}}));
  // Larger than the monitor: its top-left corner.
  EXPECT_EQ(center_on_monitor(PhysicalSize{3000, 2000}, monitor(100, 50, 1920, 1080), {}, {}),
            (Placement{.move_to = PhysicalPosition{100, 50}}));
  // Half of the 100 pixel monitor would add 50 to an origin at or near the largest int32, so the
  // sum has to stop at the limit and not wrap round to a negative position.
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(center_on_monitor(PhysicalSize{0, 0}, monitor(max - 10, max, 100, 100), {}, {}),
            (Placement{.move_to = PhysicalPosition{max, max}}));
  // With no size the window is not moved, and the shell is not asked to centre it either.
  const std::expected<PhysicalSize, std::string> no_size = std::unexpected(std::string("gone"));
  EXPECT_EQ(
      center_on_monitor(no_size, FULL_HD, {}, {}),
      (Placement{.warning = Warning{"quick access has no size yet; skipping centre", "gone"}}));
}

// Hiding depends on two things: the focus must be lost, and hiding must not be suspended. Gaining
// the focus does not hide, even in the normal state.
TEST(BlurHide, OnlyLosingTheFocusHidesAndOnlyWhileNotSuspended) {
  ShellState state;
  ASSERT_FALSE(state.blur_hide_suspended());
  EXPECT_TRUE(state.hides_on_focus_change(false));
  EXPECT_FALSE(state.hides_on_focus_change(true));

  // The setter's result matches the state before the call: false here, then true when the
  // suspension is lifted.
  EXPECT_FALSE(state.set_blur_hide_suspended(true));
  EXPECT_FALSE(state.hides_on_focus_change(false));
  EXPECT_TRUE(state.set_blur_hide_suspended(false));
  EXPECT_TRUE(state.hides_on_focus_change(false));
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
