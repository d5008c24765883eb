#include "platform/hotkey.hpp"

#include <gtk/gtk.h>
#include <keybinder.h>

#include <cstdlib>
#include <expected>

#include <fmt/format.h>

#include "core/stderr_print.hpp"
#include "platform/gtk_shell.hpp"
#include "platform/hotkey_portal.hpp"
#include "platform/tray.hpp"
#include "shell/shortcut.hpp"

namespace wenvara_ui_lib::platform {
namespace {

void toggle_quick_access(GtkShell& shell) {
  shell.toggle_quick_access();
#ifdef WENVARA_TEST_HOOKS
  report_small_window(shell, core::WindowLabel::QuickAccess);
#endif
}

void on_chord_pressed(const char*, void* user_data) {
  // The grab reports key presses only, so a release never toggles.
  toggle_quick_access(*static_cast<GtkShell*>(user_data));
}

bool wayland_session() {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return std::getenv("WAYLAND_DISPLAY") != nullptr ||
         (type != nullptr && std::string_view(type) == "wayland");
}

// Whether an X11 key grab can stand in; sets the grab facility up if so.
std::expected<void, std::string> x11_grab() {
  GdkDisplay* display = gdk_display_get_default();
  // By type name: the X11 header's macros clash with ordinary C++ names.
  const bool x11 =
      display != nullptr && std::string_view(G_OBJECT_TYPE_NAME(display)) == "GdkX11Display";
  auto facility = shell::x11_grab_facility(x11, wayland_session());
  if (facility) keybinder_init();
  return facility;
}

void log_event(const shell::ShortcutEvent& event) {
  std::string line = fmt::format(
      "{} {}", event.level == shell::ShortcutEvent::Level::Info ? "INFO" : "WARN", event.message);
  if (event.error) line += fmt::format(" error=\"{}\"", *event.error);
  if (event.shortcut) line += fmt::format(" shortcut=\"{}\"", *event.shortcut);
  core::print_stderr("{}\n", line);
}

}  // namespace

std::optional<std::string> gtk_accelerator(std::string_view chord) {
  const auto keys = shell::parse_chord(chord);
  if (!keys) return std::nullopt;
  return shell::spell_chord(*keys, {"<Control>", "<Shift>", "<Alt>"}, shell::keysym_name(*keys));
}

namespace {

void register_x11_grab(GtkShell& shell, const shell::PortalMiss& portal) {
  const auto try_register = [&shell](std::string_view chord) -> std::expected<void, std::string> {
    const auto accel = gtk_accelerator(chord);
    if (!accel) return std::unexpected(fmt::format("cannot parse the chord {}", chord));
    if (!keybinder_bind(accel->c_str(), &on_chord_pressed, &shell)) {
      return std::unexpected(std::string("the system refused the grab"));
    }
    return {};
  };
  const shell::ShortcutOutcome outcome = shell::register_quick_access_shortcut(
      shell.services().shell, portal, x11_grab(), try_register);
  for (const shell::ShortcutEvent& event : outcome.events)
    log_event(event);
}

// The desktop granted the shortcut, or changed its keys later.
void show_portal_trigger(GtkShell& shell, const shell::ShortcutOutcome& outcome) {
  shell.services().shell.set_active_shortcut(outcome.chord);
  for (const shell::ShortcutEvent& event : outcome.events)
    log_event(event);
}

}  // namespace

void register_quick_access_shortcut(GtkShell& shell) {
  // Where the desktop offers its global-shortcuts portal (Wayland sessions of
  // KDE and recent GNOME, and some X11 ones) it owns the keys; where it has
  // none, or binds nothing, an X11 key grab does the job if it can.
  GError* error = nullptr;
  GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (connection == nullptr) {
    register_x11_grab(
        shell, {.offered = false, .error = fmt::format("no session bus ({})", error->message)});
    g_error_free(error);
    return;
  }
  bind_portal_shortcut(
      connection, {
                      .bound =
                          [&shell](const std::expected<std::string, shell::PortalMiss>& granted) {
                            if (granted) {
                              show_portal_trigger(shell, shell::portal_binding_outcome(*granted));
                            } else {
                              register_x11_grab(shell, granted.error());
                            }
                          },
                      .changed =
                          [&shell](const std::string& description) {
                            show_portal_trigger(shell, shell::portal_change_outcome(description));
                          },
                      .activated = [&shell] { toggle_quick_access(shell); },
                  });
}

}  // namespace wenvara_ui_lib::platform
