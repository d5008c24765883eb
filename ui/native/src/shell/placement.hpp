#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace wenvara_ui_lib::shell {

// The product's identity as the shell reports it and the windows show it.
inline constexpr std::string_view PRODUCT_NAME = "Wenvara";
inline constexpr std::string_view APP_VERSION = "1.8.0";

// How one of our windows is created. Sizes are logical pixels.
struct WindowDefinition {
  std::string_view label;
  std::string_view url;  // inside the application
  std::optional<std::string_view> title;
  double width = 0;
  double height = 0;
  std::optional<double> min_width;
  std::optional<double> min_height;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool visible = true;
  bool focused = true;
  bool focusable = true;
  bool transparent = false;
  bool fullscreen = false;
  bool maximized = false;
  bool centered = false;
  bool drag_drop = false;  // files dropped onto the page reach it as drop events
};

inline constexpr WindowDefinition MAIN_WINDOW{
    .label = "main",
    .url = "index.html",
    .title = PRODUCT_NAME,
    .width = 1280,
    .height = 820,
    .min_width = 720,
    .min_height = 520,
    .drag_drop = true,
};

// The small windows have no title bar, stay on top and stay out of the taskbar;
// they are created hidden and shown once placed.
inline constexpr WindowDefinition POPOVER_WINDOW{
    .label = "popover",
    .url = "index.html#/popover",
    .title = std::nullopt,
    .width = 320,
    .height = 420,
    .resizable = false,
    .decorations = false,
    .always_on_top = true,
    .skip_taskbar = true,
    .visible = false,
};

inline constexpr WindowDefinition QUICK_ACCESS_WINDOW{
    .label = "quick-access",
    .url = "index.html#/quick-access",
    .title = "Wenvara Quick Access",
    .width = 640,
    .height = 420,
    .resizable = false,
    .decorations = false,
    .shadow = true,
    .always_on_top = true,
    .skip_taskbar = true,
    .visible = false,
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};
struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};
struct LogicalPosition {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPosition&) const = default;
};
struct LogicalSize {
  double width = 0;
  double height = 0;
  bool operator==(const LogicalSize&) const = default;
};

// The tray icon's rectangle, each half in whichever unit the tray reported.
struct TrayRect {
  std::variant<PhysicalPosition, LogicalPosition> position;
  std::variant<PhysicalSize, LogicalSize> size;
  bool operator==(const TrayRect&) const = default;
};

// A monitor's whole area (not its work area) in physical pixels.
struct Monitor {
  PhysicalPosition position;
  PhysicalSize size;
  double scale_factor = 1.0;
  bool operator==(const Monitor&) const = default;
};

// A warning for the diagnostic log; `error` is the failed request's own text.
struct Warning {
  std::string_view message;
  std::optional<std::string> error;
  bool operator==(const Warning&) const = default;
};

// What to do with a small window: move it, let the shell centre it, or leave
// it where it is; and what to log.
struct Placement {
  std::optional<PhysicalPosition> move_to;
  bool centre_by_shell = false;
  std::optional<Warning> warning;
  bool operator==(const Placement&) const = default;
};

inline constexpr std::string_view POPOVER_NO_SIZE = "popover has no size yet; skipping anchor";
inline constexpr std::string_view NO_TRAY_RECT =
    "no tray rect cached yet; falling back to top-right";
inline constexpr std::string_view TRAY_RECT_NO_MONITOR =
    "tray rect matched no monitor; falling back to top-right";
inline constexpr std::string_view QUICK_ACCESS_NO_SIZE =
    "quick access has no size yet; skipping centre";

// Truncates towards zero, saturating at the type's limits; NaN becomes 0.
[[nodiscard]] std::int32_t saturating_i32(double value);

// Places the popover next to the tray icon: centred on the icon, below it
// when it fits on the icon's monitor, else above it, kept inside the monitor.
// Without a rectangle, or when it lies on no monitor, the popover goes to the
// primary monitor's top-right corner. `monitors` is empty when the list could
// not be had; `primary` is none when there is none or the request failed.
[[nodiscard]] Placement anchor_popover(const std::expected<PhysicalSize, std::string>& outer_size,
                                       const std::optional<TrayRect>& tray_rect,
                                       std::span<const Monitor> monitors,
                                       const std::optional<Monitor>& primary);

// The monitor whose area holds the point (coordinates truncated to whole
// pixels); none when the point is outside every monitor.
[[nodiscard]] std::optional<Monitor> monitor_at_point(std::span<const Monitor> monitors, double x,
                                                      double y);

// Centres the quick-access window on the first monitor known of: the one
// under the pointer, the window's current one, the primary one. With none the
// shell centres the window itself.
[[nodiscard]] Placement center_on_monitor(
    const std::expected<PhysicalSize, std::string>& outer_size,
    const std::optional<Monitor>& under_pointer, const std::optional<Monitor>& current,
    const std::optional<Monitor>& primary);

}  // namespace wenvara_ui_lib::shell
