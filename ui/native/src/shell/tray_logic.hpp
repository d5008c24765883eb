#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

// Which tray shows the icon. The StatusNotifierItem is seen only while a
// watcher holds it and a host is registered with that watcher; the classic
// (XEmbed) icon stands in at every other time.
struct TrayHostState {
  bool connected = true;               // our session-bus connection is open
  std::optional<std::string> watcher;  // unique bus name of the watcher's owner
  bool item_registered = false;        // that watcher took our item
  bool host_registered = false;        // that watcher reports a host
  bool item_answered = false;          // that watcher has answered the registration
  bool host_answered = false;          // and whether a host is there
};

// What the bus reports. Answers name the watcher they came from, so that one
// from a watcher that has since gone changes nothing.
struct WatcherAppeared {
  std::string owner;
};
struct WatcherVanished {};
struct RegistrationAnswered {
  std::string watcher;
  bool accepted = false;
};
struct HostAnswered {  // the watcher's IsStatusNotifierHostRegistered
  std::string watcher;
  bool registered = false;
};
struct HostsChanged {  // the watcher's signal that a host came or went
  std::string sender;
};
struct ConnectionClosed {};
using TrayHostEvent = std::variant<WatcherAppeared, WatcherVanished, RegistrationAnswered,
                                   HostAnswered, HostsChanged, ConnectionClosed>;

// What to ask the current watcher next.
enum class TrayHostRequest {
  None,
  RegisterItemAndAskHost,  // register the item, read whether a host is there
  AskHost,                 // read whether a host is there
};

[[nodiscard]] TrayHostRequest apply_tray_host_event(TrayHostState& state,
                                                    const TrayHostEvent& event);

// Whether the classic icon shows; none while the watcher on the bus has yet
// to answer both the registration and whether a host is there: until then
// the classic icon stays as it is. A classic icon made at start and taken
// away again a moment later, when the answers come, leaves the XEmbed tray
// destroying its socket just as GTK looks at the window under the pointer.
[[nodiscard]] std::optional<bool> classic_tray_icon_visible(const TrayHostState& state);

}  // namespace wenvara_ui_lib::shell
