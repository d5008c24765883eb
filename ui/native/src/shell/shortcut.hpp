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

inline constexpr std::string_view SHORTCUT_FACILITY_UNAVAILABLE =
    "global shortcut plugin unavailable; Quick Access chord disabled";
inline constexpr std::string_view CHORD_UNAVAILABLE =
    "Quick Access chord unavailable (taken by another app?), trying the next";
inline constexpr std::string_view NO_CHORD_REGISTERED =
    "no Quick Access chord could be registered; use the command palette instead";
inline constexpr std::string_view CHORD_REGISTERED = "Quick Access shortcut registered";

// One diagnostic event of the registration, for the log.
struct ShortcutEvent {
  enum class Level { Info, Warning };
  Level level = Level::Warning;
  std::string_view message;
  std::optional<std::string> error;
  std::optional<std::string_view> shortcut;
  bool operator==(const ShortcutEvent&) const = default;
};

struct ShortcutOutcome {
  std::optional<std::string_view> chord;  // the registered chord; none without one
  std::vector<ShortcutEvent> events;      // in the order they happened
};

// Registers one chord on the event-loop thread; the error says why not
// (held by another application, not parseable, refused by the system).
using TryRegister = std::function<std::expected<void, std::string>(std::string_view chord)>;

// Tries the chords in order until one registers. `facility` is the outcome
// of setting up the hot-key facility; without it (no X11 display) nothing is
// tried and the application runs on without a chord.
[[nodiscard]] ShortcutOutcome choose_quick_access_chord(
    const std::expected<void, std::string>& facility, const TryRegister& try_register);

// The same, and the registered chord is kept for the page's status command.
ShortcutOutcome register_quick_access_shortcut(ShellState& state,
                                               const std::expected<void, std::string>& facility,
                                               const TryRegister& try_register);

}  // namespace wenvara_ui_lib::shell
