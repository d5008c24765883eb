#pragma once

#include <gtk/gtk.h>

namespace wenvara_ui_lib::platform {

// X errors about the windows of the classic tray icon's embedding. An XEmbed
// tray destroys the socket that held our icon as soon as the icon leaves
// it, or when the tray itself ends, and GTK's own requests can name such a
// window a moment after it went (a tooltip query translating the window
// under the pointer, say): GDK's default handler ends the program for that.
// A BadWindow about a window remembered here is reported and passed over;
// every other error goes to GDK's handler as before.

// Installs the handler on an X11 display; once per process, main thread.
void pass_over_tray_window_errors();

// Remembers the icon's own window and the tray's socket that holds it; call
// when the icon has been embedded.
void remember_tray_windows(GtkStatusIcon* icon);

// Ignores the X errors of the requests made while it lives (on X11).
class TrayXErrorTrap {
 public:
  TrayXErrorTrap();
  ~TrayXErrorTrap();
  TrayXErrorTrap(const TrayXErrorTrap&) = delete;
  TrayXErrorTrap& operator=(const TrayXErrorTrap&) = delete;

 private:
  GdkDisplay* display_;
};

}  // namespace wenvara_ui_lib::platform
