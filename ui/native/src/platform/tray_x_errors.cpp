#include "platform/tray_x_errors.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtkx.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <array>

#include "core/stderr_print.hpp"

// GtkStatusIcon is deprecated in GTK 3; its window id is how its embedding is found.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace wenvara_ui_lib::platform {
namespace {

// A window that vanishes under a request does so soon after the icon left
// it: the latest few are plenty, and the list stays small however often the
// icon comes and goes.
constexpr std::size_t kRemembered = 16;
std::array<XID, kRemembered> tray_windows{};
std::size_t next_slot = 0;

XErrorHandler gdk_handler = nullptr;

void remember(XID window) {
  if (window == None || std::ranges::find(tray_windows, window) != tray_windows.end()) return;
  tray_windows[next_slot] = window;
  next_slot = (next_slot + 1) % kRemembered;
}

int on_x_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->resourceid != None &&
      std::ranges::find(tray_windows, error->resourceid) != tray_windows.end()) {
    core::print_stderr(
        "WARN a window of the XEmbed tray went away under a request; passed over "
        "window=0x{:x} request={}\n",
        error->resourceid, error->request_code);
    return 0;
  }
  return gdk_handler(display, error);
}

}  // namespace

void pass_over_tray_window_errors() {
  if (gdk_handler != nullptr || !GDK_IS_X11_DISPLAY(gdk_display_get_default())) return;
  // GDK's handler while no error trap is pushed; GDK puts back whatever was
  // there when its last trap is popped, so this stays.
  gdk_handler = XSetErrorHandler(&on_x_error);
}

void remember_tray_windows(GtkStatusIcon* icon) {
  GdkDisplay* display = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(display)) return;
  const XID plug_id = gtk_status_icon_get_x11_window_id(icon);
  remember(plug_id);
  GdkWindow* plug_window = gdk_x11_window_lookup_for_display(GDK_X11_DISPLAY(display), plug_id);
  if (plug_window == nullptr) return;
  gpointer widget = nullptr;
  gdk_window_get_user_data(plug_window, &widget);
  if (widget == nullptr || !GTK_IS_PLUG(widget)) return;
  if (GdkWindow* socket = gtk_plug_get_socket_window(GTK_PLUG(widget))) {
    remember(GDK_WINDOW_XID(socket));
  }
}

TrayXErrorTrap::TrayXErrorTrap() : display_(gdk_display_get_default()) {
  if (!GDK_IS_X11_DISPLAY(display_)) {
    display_ = nullptr;
    return;
  }
  gdk_x11_display_error_trap_push(display_);
}

TrayXErrorTrap::~TrayXErrorTrap() {
  if (display_ != nullptr) gdk_x11_display_error_trap_pop_ignored(display_);
}

}  // namespace wenvara_ui_lib::platform

G_GNUC_END_IGNORE_DEPRECATIONS
