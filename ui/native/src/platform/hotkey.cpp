#include "platform/hotkey.hpp"

#include <gtk/gtk.h>
#include <keybinder.h>

#include <cctype>
#include <expected>
#include <ranges>

#include <fmt/format.h>

#include "platform/gtk_shell.hpp"
#include "shell/shortcut.hpp"

namespace wenvara_ui_lib::platform {
namespace {

void on_chord_pressed(const char*, void* user_data) {
  // The grab reports key presses only, so a release never toggles.
  static_cast<GtkShell*>(user_data)->toggle_quick_access();
}

std::expected<void, std::string> hotkey_facility() {
  GdkDisplay* display = gdk_display_get_default();
  // By type name: the X11 header's macros clash with ordinary C++ names.
  if (display == nullptr || std::string_view(G_OBJECT_TYPE_NAME(display)) != "GdkX11Display") {
    return std::unexpected(std::string("global hot keys need an X11 display"));
  }
  keybinder_init();
  return {};
}

void log_event(const shell::ShortcutEvent& event) {
  std::string line = fmt::format(
      "{} {}", event.level == shell::ShortcutEvent::Level::Info ? "INFO" : "WARN", event.message);
  if (event.error) line += fmt::format(" error=\"{}\"", *event.error);
  if (event.shortcut) line += fmt::format(" shortcut=\"{}\"", *event.shortcut);
  fmt::print(stderr, "{}\n", line);
}

}  // namespace

std::optional<std::string> gtk_accelerator(std::string_view chord) {
  std::string out;
  std::string key;
  for (auto part : chord | std::views::split('+')) {
    const std::string_view p(part.begin(), part.end());
    if (!key.empty()) {
      // Only the last part is the key; what came before it was a modifier.
      if (key == "CmdOrCtrl" || key == "Ctrl" || key == "Control") {
        out += "<Control>";
      } else if (key == "Shift") {
        out += "<Shift>";
      } else if (key == "Alt") {
        out += "<Alt>";
      } else {
        return std::nullopt;
      }
    }
    key = p;
    if (key.empty()) return std::nullopt;
  }
  if (key.empty()) return std::nullopt;
  if (key == "Space") {
    out += "space";
  } else if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  } else {
    return std::nullopt;
  }
  return out;
}

void register_quick_access_shortcut(GtkShell& shell) {
  const auto try_register = [&shell](std::string_view chord) -> std::expected<void, std::string> {
    const auto accel = gtk_accelerator(chord);
    if (!accel) return std::unexpected(fmt::format("cannot parse the chord {}", chord));
    if (!keybinder_bind(accel->c_str(), &on_chord_pressed, &shell)) {
      return std::unexpected(std::string("the system refused the grab"));
    }
    return {};
  };
  const shell::ShortcutOutcome outcome = shell::register_quick_access_shortcut(
      shell.services().shell, hotkey_facility(), try_register);
  for (const shell::ShortcutEvent& event : outcome.events)
    log_event(event);
}

}  // namespace wenvara_ui_lib::platform
