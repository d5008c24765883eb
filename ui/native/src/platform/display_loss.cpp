#include "platform/display_loss.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <utility>

#include "platform/exit_process.hpp"

namespace wenvara_ui_lib::platform {
namespace {

std::function<void()>* g_end_runs = nullptr;

// Never returns: Xlib ends the process when an I/O error handler does.
int on_x_io_error(Display* display) {
  const int error = errno;
  const char* name = display != nullptr ? DisplayString(display) : "";
  // GDK's own words.
  if (error == EPIPE) {
    g_log("Gdk", G_LOG_LEVEL_MESSAGE,
          "The application '%s' lost its connection to the display %s;\n"
          "most likely the X server was shut down or you killed/destroyed\n"
          "the application.\n",
          g_get_prgname(), name);
  } else {
    g_log("Gdk", G_LOG_LEVEL_MESSAGE, "%s: Fatal IO error %d (%s) on X server %s.\n",
          g_get_prgname(), error, g_strerror(error), name);
  }
  if (g_end_runs != nullptr) (*g_end_runs)();
  exit_process(1);
}

}  // namespace

void end_on_display_loss(std::function<void()> end_runs) {
  if (g_end_runs != nullptr || !GDK_IS_X11_DISPLAY(gdk_display_get_default())) return;
  // Lives as long as the process.
  g_end_runs = new std::function<void()>(std::move(end_runs));
  XSetIOErrorHandler(&on_x_io_error);
}

}  // namespace wenvara_ui_lib::platform
