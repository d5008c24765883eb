/*
 * Computes where the two small windows go, as pure arithmetic on sizes, monitors and the tray
 * rectangle passed in. Nothing is moved or logged here: the result is a Placement that carries the
 * position, the request for centring by the shell, or a warning. Positions and sizes are combined
 * in double or 64-bit integers and are narrowed to 32 bits at the end by saturating_i32 or
 * clamp_i32, so extreme inputs stick at the limits instead of wrapping.
 */
#include "shell/placement.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace wenvara_ui_lib::shell {
namespace {

// Read and written without a lock; nothing else is ordered by it.

constexpr std::int64_t I32_MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t I32_MAX = std::numeric_limits<std::int32_t>::max();

std::int32_t clamp_i32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp(value, I32_MIN, I32_MAX));
}

struct Rect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// A logical rectangle scales with the monitor it is matched against.
Rect physical(const TrayRect& rect, double scale) {
  // Position and size are converted separately, since one may be logical while the other is
  // physical.
  Rect out;
  if (const auto* p = std::get_if<PhysicalPosition>(&rect.position)) {
    out.left = p->x;
    out.top = p->y;
  } else {
    const auto& l = std::get<LogicalPosition>(rect.position);
    out.left = l.x * scale;
    out.top = l.y * scale;
  }
  if (const auto* p = std::get_if<PhysicalSize>(&rect.size)) {
    out.width = p->width;
    out.height = p->height;
  } else {
    const auto& l = std::get<LogicalSize>(rect.size);
    out.width = l.width * scale;
    out.height = l.height * scale;
  }
  return out;
}

// Works horizontally from the icon's centre: on a monitor spanning 0 to 1920 with the centre at
// 1900, a 320 wide popover would start at 1740 but is held back to 1600 so its right edge stays on
// screen.
std::optional<PhysicalPosition> below_or_above_icon(const TrayRect& tray_rect,
                                                    std::span<const Monitor> monitors,
                                                    PhysicalSize popover) {
  const double pw = popover.width;
  const double ph = popover.height;
  for (const Monitor& monitor : monitors) {
    // Recomputed for each monitor, because a logical rectangle has different physical coordinates
    // at each scale factor. The first monitor that matches wins.
    const Rect icon = physical(tray_rect, monitor.scale_factor);
    const double cx = icon.left + icon.width / 2;
    const double top = icon.top;
    const double bottom = top + icon.height;
    const double mx = monitor.position.x;
    const double my = monitor.position.y;
    const double mw = monitor.size.width;
    const double mh = monitor.size.height;
    // The icon's bottom centre decides the match. The lower edge counts as inside, so an icon
    // flush with the bottom of the screen still matches; the right edge does not, as it belongs to
    // a neighbour.
    if (!(mx <= cx && cx < mx + mw && my <= bottom && bottom <= my + mh)) continue;

    // The lower limit wins when the popover is wider than the monitor.
    const double x = std::max(mx, std::min(cx - pw / 2, std::max(mx, mx + mw - pw)));
    // With a monitor 1080 high, an icon at 1050 that is 30 high and a popover 420 high, 1080 + 420
    // does not fit, so y is 1050 - 420 = 630. The limit at `my` keeps the popover's top visible
    // when there is no room above either.
    const double y = bottom + ph <= my + mh ? bottom : std::max(top - ph, my);
    return PhysicalPosition{saturating_i32(x), saturating_i32(y)};
  }
  return std::nullopt;
}

// The primary monitor's top-right corner, 12 logical pixels from the right
// edge and 28 below the top edge.
std::optional<PhysicalPosition> top_right(const std::optional<Monitor>& primary,
                                          PhysicalSize popover) {
  if (!primary) return std::nullopt;
  // Margins scale with the monitor and are truncated: at 1.5 they are 18 and 42 pixels.
  const std::int64_t m12 = saturating_i32(12 * primary->scale_factor);
  const std::int64_t m28 = saturating_i32(28 * primary->scale_factor);
  const std::int64_t x =
      std::int64_t{primary->position.x} + primary->size.width - popover.width - m12;
  const std::int64_t y = std::int64_t{primary->position.y} + m28;
  return PhysicalPosition{clamp_i32(x), clamp_i32(y)};
}

}  // namespace

std::int32_t saturating_i32(double value) {
  // NaN must be caught first, since it fails both comparisons below and converting it to an
  // integer is undefined. The same holds for values out of range, which the limits catch before
  // the cast.
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(I32_MIN)) return static_cast<std::int32_t>(I32_MIN);
  if (value >= static_cast<double>(I32_MAX)) return static_cast<std::int32_t>(I32_MAX);
  return static_cast<std::int32_t>(value);  // truncates towards zero
}

Placement anchor_popover(const std::expected<PhysicalSize, std::string>& outer_size,
                         const std::optional<TrayRect>& tray_rect,
                         std::span<const Monitor> monitors, const std::optional<Monitor>& primary) {
  // Without a size no position can be computed, so the window is left where it is.
  if (!outer_size) return {.warning = Warning{POPOVER_NO_SIZE, outer_size.error()}};
  if (!tray_rect) {
    return {.move_to = top_right(primary, *outer_size), .warning = Warning{NO_TRAY_RECT, {}}};
  }
  if (auto position = below_or_above_icon(*tray_rect, monitors, *outer_size)) {
    return {.move_to = position};
  }
  return {.move_to = top_right(primary, *outer_size), .warning = Warning{TRAY_RECT_NO_MONITOR, {}}};
}

std::optional<Monitor> monitor_at_point(std::span<const Monitor> monitors, double x, double y) {
  const std::int64_t px = saturating_i32(x);
  const std::int64_t py = saturating_i32(y);
  for (const Monitor& monitor : monitors) {
    const std::int64_t mx = monitor.position.x;
    const std::int64_t my = monitor.position.y;
    // The far edges are excluded, so a point at x 1920 between monitors starting at 0 and 1920
    // belongs to the second. The sums are 64-bit and cannot overflow.
    if (mx <= px && px < mx + monitor.size.width && my <= py && py < my + monitor.size.height) {
      return monitor;
    }
  }
  return std::nullopt;
}

Placement center_on_monitor(const std::expected<PhysicalSize, std::string>& outer_size,
                            const std::optional<Monitor>& under_pointer,
                            const std::optional<Monitor>& current,
                            const std::optional<Monitor>& primary) {
  if (!outer_size) return {.warning = Warning{QUICK_ACCESS_NO_SIZE, outer_size.error()}};
  const std::optional<Monitor>& monitor = under_pointer ? under_pointer
                                          : current     ? current
                                                        : primary;
  // No monitor is not treated as a failure, so no warning goes with it.
  if (!monitor) return {.centre_by_shell = true};

  // A window larger than the monitor goes to its top-left corner.
  const auto half_spare = [](std::uint32_t room, std::uint32_t used) -> std::int64_t {
    // Both values are unsigned, so they are compared before subtracting; a larger window would
    // otherwise wrap to a huge offset. A room of 1920 and a window of 640 give 640.
    return room > used ? (room - used) / 2 : 0;
  };
  const std::int64_t x = monitor->position.x + half_spare(monitor->size.width, outer_size->width);
  const std::int64_t y = monitor->position.y + half_spare(monitor->size.height, outer_size->height);
  return {.move_to = PhysicalPosition{clamp_i32(x), clamp_i32(y)}};
}

}  // namespace wenvara_ui_lib::shell
