/*
 * Decides which keys open quick access and translates chords between spellings. One route tries
 * the built-in chords through an X11 grab, the other takes the description reported by the
 * desktop's portal; both yield a ShortcutOutcome with the chord, if any, and the events to log.
 * parse_chord is the common base: its ChordKeys are what the spelling functions turn back into
 * text. Only register_quick_access_shortcut changes shared state.
 */
#include "shell/shortcut.hpp"

#include <cctype>
#include <ranges>

namespace wenvara_ui_lib::shell {

ShortcutOutcome choose_quick_access_chord(const PortalMiss& portal,
                                          const std::expected<void, std::string>& x11_grab,
                                          const TryRegister& try_register) {
  using Level = ShortcutEvent::Level;
  ShortcutOutcome outcome;
  if (portal.offered)
    outcome.events.push_back({Level::Warning, PORTAL_BOUND_NOTHING, portal.error, {}});
  if (!x11_grab) {
    // When the portal was offered, its failure is already in the events, so only the grab's error
    // is added. Otherwise a single warning carries both reasons.
    if (portal.offered) {
      outcome.events.push_back({Level::Warning, NO_X11_GRAB, x11_grab.error(), {}});
    } else {
      outcome.events.push_back({Level::Warning,
                                NO_SHORTCUT_SERVICE,
                                x11_grab.error() + "; no global-shortcuts portal: " + portal.error,
                                {}});
    }
    return outcome;
  }
  // Tried in list order, stopping at the first success. Each refusal is recorded before the next
  // attempt, so the events show why an earlier chord was passed over.
  for (const std::string_view chord : QUICK_ACCESS_CHORDS) {
    auto registered = try_register(chord);
    if (registered) {
      outcome.chord = std::string(chord);
      outcome.events.push_back({Level::Info, CHORD_REGISTERED, {}, std::string(chord)});
      return outcome;
    }
    outcome.events.push_back(
        {Level::Warning, CHORD_UNAVAILABLE, std::move(registered.error()), std::string(chord)});
  }
  outcome.events.push_back({Level::Warning, NO_CHORD_REGISTERED, {}, {}});
  return outcome;
}

ShortcutOutcome register_quick_access_shortcut(ShellState& state, const PortalMiss& portal,
                                               const std::expected<void, std::string>& x11_grab,
                                               const TryRegister& try_register) {
  ShortcutOutcome outcome = choose_quick_access_chord(portal, x11_grab, try_register);
  // With no chord the state is left untouched rather than cleared.
  if (outcome.chord) state.set_active_shortcut(*outcome.chord);
  return outcome;
}

}  // namespace wenvara_ui_lib::shell

namespace wenvara_ui_lib::shell {
// Reads text such as "ctrl + Shift+k" as the ctrl and shift flags plus the key "K". The last part
// must be the key and those before it modifiers, in whatever order; one unknown part rejects the
// whole chord.
std::optional<ChordKeys> parse_chord(std::string_view text) {
  ChordKeys chord;
  std::vector<std::string> parts;
  for (auto part : text | std::views::split('+')) {
    std::string p;
    for (const char c : std::string_view(part.begin(), part.end())) {
      // The cast matters because tolower is undefined for negative char values, which bytes
      // outside ASCII can be.
      if (c != ' ') p += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    parts.push_back(std::move(p));
  }
  if (parts.empty()) return std::nullopt;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& mod = parts[i];
    if (mod == "cmdorctrl" || mod == "ctrl" || mod == "control" || mod == "primary") {
      chord.ctrl = true;
    } else if (mod == "shift") {
      chord.shift = true;
    } else if (mod == "alt") {
      chord.alt = true;
    } else {
      return std::nullopt;
    }
  }
  // A trailing "+" leaves an empty last part, which matches neither branch and so is refused.
  const std::string& key = parts.back();
  if (key == "space") {
    chord.key = "Space";
  } else if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
    chord.key = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  } else {
    return std::nullopt;
  }
  return chord;
}

// Needs a chord from parse_chord, whose key is "Space" or one upper-case letter or digit; an empty
// key would have no first character to read.
std::string keysym_name(const ChordKeys& chord) {
  if (chord.key == "Space") return "space";
  return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(chord.key[0]))));
}

std::expected<void, std::string> x11_grab_facility(bool x11_display, bool wayland_session) {
  if (!x11_display) return std::unexpected(std::string("global hot keys need an X11 display"));
  // Tested apart from the display, since a Wayland session can offer an X11 display as well.
  if (wayland_session) {
    return std::unexpected(
        std::string("global hot keys need an X11 session; under Wayland only the desktop's "
                    "global-shortcuts service binds them"));
  }
  return {};
}

// Modifiers come out as ctrl, shift, alt whatever order they were typed in, so equal chords get
// equal text.
std::string spell_chord(const ChordKeys& chord, const ModifierSpelling& spelling,
                        std::string_view key) {
  std::string out;
  if (chord.ctrl) out += spelling.ctrl;
  if (chord.shift) out += spelling.shift;
  if (chord.alt) out += spelling.alt;
  out += key;
  return out;
}

// Turns "CmdOrCtrl+Shift+Space" into "CTRL+SHIFT+space".
std::optional<std::string> portal_trigger(std::string_view chord) {
  const auto parsed = parse_chord(chord);
  if (!parsed) return std::nullopt;
  return spell_chord(*parsed, {"CTRL+", "SHIFT+", "ALT+"}, keysym_name(*parsed));
}

// The reverse direction: "CTRL+SHIFT+space" becomes "CmdOrCtrl+Shift+Space", the spelling used for
// built-in chords.
std::optional<std::string> chord_from_trigger(std::string_view description) {
  const auto parsed = parse_chord(description);
  if (!parsed) return std::nullopt;
  return spell_chord(*parsed, {"CmdOrCtrl+", "Shift+", "Alt+"}, parsed->key);
}

std::optional<std::string> shown_trigger(std::string_view description) {
  if (auto chord = chord_from_trigger(description)) return chord;
  // "Meta+Space", a localised text: the desktop's words are still the keys.
  if (description.empty()) return std::nullopt;
  return std::string(description);
}

ShortcutOutcome portal_binding_outcome(std::string_view description) {
  using Level = ShortcutEvent::Level;
  ShortcutOutcome outcome{.chord = shown_trigger(description), .events = {}};
  if (outcome.chord) {
    outcome.events.push_back({Level::Info, CHORD_REGISTERED, {}, outcome.chord});
  } else {
    // The binding itself succeeded, so a missing description is logged as information, not as a
    // warning.
    outcome.events.push_back({Level::Info, CHORD_WITHOUT_KEYS, {}, {}});
  }
  return outcome;
}

// An empty description is still reported as a change, with no chord, so the caller can tell that
// the keys were taken away.
ShortcutOutcome portal_change_outcome(std::string_view description) {
  ShortcutOutcome outcome{.chord = shown_trigger(description), .events = {}};
  outcome.events.push_back({ShortcutEvent::Level::Info, CHORD_CHANGED, {}, outcome.chord});
  return outcome;
}

// Follows the portal's naming rule, which lets the path be known before the request is sent:
// ":1.42" with the token "t1" ends in "/1_42/t1".
std::string portal_request_path(std::string_view unique_name, std::string_view token) {
  std::string sender;
  for (const char c : unique_name.starts_with(':') ? unique_name.substr(1) : unique_name) {
    sender += c == '.' ? '_' : c;
  }
  return "/org/freedesktop/portal/desktop/request/" + sender + "/" + std::string(token);
}

}  // namespace wenvara_ui_lib::shell
