#pragma once

#include <array>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell_state.hpp"

namespace wenvara_ui_lib::shell {

// Tried in this order; the first that registers is the only one registered.
inline constexpr std::array<std::string_view, 3> QUICK_ACCESS_CHORDS = {
    "CmdOrCtrl+Shift+Space", "CmdOrCtrl+Alt+Space", "CmdOrCtrl+Shift+K"};

inline constexpr std::string_view NO_SHORTCUT_SERVICE =
    "no global-shortcuts service on this desktop; Quick Access chord disabled";
inline constexpr std::string_view PORTAL_BOUND_NOTHING =
    "the desktop's global-shortcuts service bound no Quick Access chord; trying an X11 key grab";
inline constexpr std::string_view NO_X11_GRAB =
    "no X11 key grab on this desktop either; Quick Access chord disabled";
inline constexpr std::string_view CHORD_UNAVAILABLE =
    "Quick Access chord unavailable (taken by another app?), trying the next";
inline constexpr std::string_view NO_CHORD_REGISTERED =
    "no Quick Access chord could be registered; use the command palette instead";
inline constexpr std::string_view CHORD_REGISTERED = "Quick Access shortcut registered";
inline constexpr std::string_view CHORD_WITHOUT_KEYS =
    "Quick Access shortcut registered; the desktop has not assigned its keys yet";
inline constexpr std::string_view CHORD_CHANGED = "Quick Access shortcut changed by the desktop";

// One diagnostic event of the registration, for the log.
struct ShortcutEvent {
  enum class Level { Info, Warning };
  Level level = Level::Warning;
  std::string_view message;
  std::optional<std::string> error;
  std::optional<std::string> shortcut;
  bool operator==(const ShortcutEvent&) const = default;
};

struct ShortcutOutcome {
  std::optional<std::string> chord;   // the registered chord; none without one
  std::vector<ShortcutEvent> events;  // in the order they happened
};

// Registers one chord on the event-loop thread; the error says why not
// (held by another application, not parseable, refused by the system).
using TryRegister = std::function<std::expected<void, std::string>(std::string_view chord)>;

// Why the desktop's global-shortcuts service bound nothing.
struct PortalMiss {
  bool offered = false;  // it is there, but failed, refused or the user cancelled
  std::string error;
};

// After the desktop's service bound nothing, tries the chords in order with an
// X11 key grab until one registers. `x11_grab` says whether such grabs work
// here; without them nothing is tried and the application runs on without a
// chord.
[[nodiscard]] ShortcutOutcome choose_quick_access_chord(
    const PortalMiss& portal, const std::expected<void, std::string>& x11_grab,
    const TryRegister& try_register);

// The same, and the registered chord is kept for the page's status command.
ShortcutOutcome register_quick_access_shortcut(ShellState& state, const PortalMiss& portal,
                                               const std::expected<void, std::string>& x11_grab,
                                               const TryRegister& try_register);

// A chord's modifiers and key.
struct ChordKeys {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  std::string key;  // "Space", or one upper-case letter or digit
};

// "CmdOrCtrl+Shift+Space" and the desktop's descriptions of a trigger alike:
// Ctrl (also "CmdOrCtrl", "Control"), Shift and Alt in any order and case,
// then one key. None when a part is not understood.
[[nodiscard]] std::optional<ChordKeys> parse_chord(std::string_view text);

// The key's X keysym name, as GTK, the desktop's triggers and menus name it:
// "space", or the lower-case letter or the digit.
[[nodiscard]] std::string keysym_name(const ChordKeys& chord);

// How one notation writes the modifiers, each in front of the key.
struct ModifierSpelling {
  std::string_view ctrl;
  std::string_view shift;
  std::string_view alt;
};

// The chord's modifiers in Ctrl, Shift, Alt order, then `key`.
[[nodiscard]] std::string spell_chord(const ChordKeys& chord, const ModifierSpelling& spelling,
                                      std::string_view key);

// Key grabs on an X display reach us from every application only in an X11
// session: under XWayland they see keys typed into X11 windows alone.
[[nodiscard]] std::expected<void, std::string> x11_grab_facility(bool x11_display,
                                                                 bool wayland_session);

// The desktop's global-shortcuts service binds one shortcut and lets the
// desktop (or the user) pick its trigger; the first chord is the one we ask for.
inline constexpr std::string_view PORTAL_SHORTCUT_ID = "quick-access";
inline constexpr std::string_view PORTAL_SHORTCUT_DESCRIPTION = "Open or close Quick Access";

// A chord text in the desktop's trigger syntax: "CmdOrCtrl+Shift+Space" is
// "CTRL+SHIFT+space" (modifier names in capitals, the key's keysym name).
// None when a part is not understood.
[[nodiscard]] std::optional<std::string> portal_trigger(std::string_view chord);

// The desktop's description of the trigger it granted ("Ctrl+Shift+Space",
// "Shift+Ctrl+space", "CTRL+ALT+space", ...) as our chord text with the
// modifiers in our order, so a granted candidate reads exactly as written.
// None for an empty description or one with parts we cannot show.
[[nodiscard]] std::optional<std::string> chord_from_trigger(std::string_view description);

// What the page shows for the trigger the desktop describes: our chord text
// where the description parses, else the description as given; none while
// the desktop has assigned no keys.
[[nodiscard]] std::optional<std::string> shown_trigger(std::string_view description);

// The desktop granted the shortcut, with this description of its trigger.
// Granted is registered, whatever the description says.
[[nodiscard]] ShortcutOutcome portal_binding_outcome(std::string_view description);

// The desktop (or the user in its settings) changed the trigger.
[[nodiscard]] ShortcutOutcome portal_change_outcome(std::string_view description);

// The object path of the desktop's answer to a request sent with `token`
// from the connection `unique_name` (":1.42").
[[nodiscard]] std::string portal_request_path(std::string_view unique_name, std::string_view token);

}  // namespace wenvara_ui_lib::shell
