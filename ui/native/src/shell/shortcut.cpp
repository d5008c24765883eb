#include "shell/shortcut.hpp"

namespace wenvara_ui_lib::shell {

ShortcutOutcome choose_quick_access_chord(const std::expected<void, std::string>& facility,
                                          const TryRegister& try_register) {
  using Level = ShortcutEvent::Level;
  ShortcutOutcome outcome;
  if (!facility) {
    outcome.events.push_back({Level::Warning, SHORTCUT_FACILITY_UNAVAILABLE, facility.error(), {}});
    return outcome;
  }
  for (const std::string_view chord : QUICK_ACCESS_CHORDS) {
    auto registered = try_register(chord);
    if (registered) {
      outcome.chord = chord;
      outcome.events.push_back({Level::Info, CHORD_REGISTERED, {}, chord});
      return outcome;
    }
    outcome.events.push_back(
        {Level::Warning, CHORD_UNAVAILABLE, std::move(registered.error()), chord});
  }
  outcome.events.push_back({Level::Warning, NO_CHORD_REGISTERED, {}, {}});
  return outcome;
}

ShortcutOutcome register_quick_access_shortcut(ShellState& state,
                                               const std::expected<void, std::string>& facility,
                                               const TryRegister& try_register) {
  ShortcutOutcome outcome = choose_quick_access_chord(facility, try_register);
  if (outcome.chord) state.set_active_shortcut(std::string(*outcome.chord));
  return outcome;
}

}  // namespace wenvara_ui_lib::shell
