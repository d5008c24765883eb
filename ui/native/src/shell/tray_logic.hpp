#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string_view>

#include "shell/placement.hpp"

namespace wenvara_ui_lib::shell {

// The tray icon: one for the life of the process. A left click toggles the
// popover; the menu opens on a right click only.
inline constexpr std::string_view TRAY_ICON_ID = "main";
inline constexpr std::string_view TRAY_TOOLTIP = PRODUCT_NAME;
inline constexpr std::string_view TRAY_TITLE = PRODUCT_NAME;
inline constexpr bool TRAY_MENU_ON_LEFT_CLICK = false;

// One line of the tray menu; a separator has no id and no text. The
// accelerator is shown beside the text, not registered as a global shortcut.
struct TrayMenuEntry {
  bool separator = false;
  std::string_view id;
  std::string_view text;
  std::optional<std::string_view> accelerator;
  bool enabled = true;
};

inline constexpr std::array<TrayMenuEntry, 6> TRAY_MENU = {{
    {.id = "lock_now", .text = "Lock now", .accelerator = "CmdOrCtrl+L"},
    {.id = "open_window", .text = "Open Wenvara\u2026"},
    {.separator = true},
    {.id = "about", .text = "About Wenvara"},
    {.separator = true},
    {.id = "quit", .text = "Quit Wenvara", .accelerator = "CmdOrCtrl+Q"},
}};

// What the GTK layer does in answer to a tray event.
enum class TrayAction {
  None,
  LockNow,         // start the lock task, not awaited
  ShowMainWindow,  // show, focus and unminimize "main"
  Quit,            // leave the event loop with exit code 0
  TogglePopover,   // anchored to the cached icon rectangle, else the fallback corner
};

// The action of a menu entry's id (exact, case-sensitive); None for any other.
[[nodiscard]] TrayAction tray_menu_action(std::string_view id);

enum class TrayEventKind { Click, DoubleClick, Enter, Move, Leave };
enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };

struct TrayIconEvent {
  TrayEventKind kind = TrayEventKind::Click;
  MouseButton button = MouseButton::Left;  // clicks only
  ButtonState state = ButtonState::Up;     // clicks only
  // None when the tray reports no geometry (for example a StatusNotifierItem).
  std::optional<TrayRect> rect;
};

// The last known rectangle of the tray icon, behind a lock held only for the
// copy in or out.
class TrayRectCache {
 public:
  void store(const TrayRect& rect);
  [[nodiscard]] std::optional<TrayRect> load() const;

 private:
  mutable std::mutex mutex_;
  std::optional<TrayRect> rect_;
};

// The process-wide cache the tray writes and the popover placement reads.
[[nodiscard]] TrayRectCache& tray_rect_cache();

// Every event refreshes the cached rectangle (an event without one keeps the
// last known); only a released left button toggles the popover.
[[nodiscard]] TrayAction handle_tray_icon_event(TrayRectCache& cache, const TrayIconEvent& event);

}  // namespace wenvara_ui_lib::shell
