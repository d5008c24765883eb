// A bare XEmbed system tray for the GUI tests: owns the screen's tray
// selection, embeds every icon that asks to dock and prints what happens:
//   ready
//   docked: WINDOW
//   embedded: WINDOW
//   removed
// It runs until it is terminated.

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace {

// Plays the host side of the XEmbed tray protocol. main puts up a dock-type panel, claims the tray
// selection for the panel's window and then filters the X events that reach it. A dock request
// passes from on_event to dock, which adds a GtkSocket to the shared row, and the socket's signals
// then report embedding and removal. row and opcode must be set before the filter is installed,
// since the handlers use them unchecked. Each report is flushed at once so that a reader on a pipe
// sees it while the program still runs.
constexpr long kRequestDock = 0;
constexpr int kSlot = 24;

GtkWidget* row = nullptr;
Atom opcode = None;

void on_plug_added(GtkSocket* socket, gpointer) {
  GdkWindow* plug = gtk_socket_get_plug_window(socket);
  // GDK_WINDOW_XID needs a real window, so a missing plug is printed as 0x0.
  std::printf("embedded: 0x%lx\n", plug != nullptr ? GDK_WINDOW_XID(plug) : 0L);
  std::fflush(stdout);
}

gboolean on_plug_removed(GtkSocket* socket, gpointer) {
  std::printf("removed\n");
  std::fflush(stdout);
  // Takes the dead icon's slot out of the row. Returning TRUE below keeps GTK's default handler
  // from destroying the socket as well.
  gtk_widget_destroy(GTK_WIDGET(socket));
  return TRUE;
}

void dock(Window icon) {
  std::printf("docked: 0x%lx\n", icon);
  std::fflush(stdout);
  GtkWidget* socket = gtk_socket_new();
  gtk_widget_set_size_request(socket, kSlot, kSlot);
  // Connected before gtk_socket_add_id, so that a plug embedded during that call is still
  // reported.
  g_signal_connect(socket, "plug-added", G_CALLBACK(on_plug_added), nullptr);
  g_signal_connect(socket, "plug-removed", G_CALLBACK(on_plug_removed), nullptr);
  // The socket must sit inside a toplevel window before an id is added to it, hence pack, show,
  // then add.
  gtk_box_pack_start(GTK_BOX(row), socket, FALSE, FALSE, 0);
  gtk_widget_show(socket);
  gtk_socket_add_id(GTK_SOCKET(socket), icon);
}

// In a tray message l[1] holds the request and l[2] the icon's window. A handled request is
// removed from the queue; other events go on to GDK, which the panel itself needs.
GdkFilterReturn on_event(GdkXEvent* xevent, GdkEvent*, gpointer) {
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type == ClientMessage && event->xclient.message_type == opcode &&
      event->xclient.data.l[1] == kRequestDock) {
    dock(static_cast<Window>(event->xclient.data.l[2]));
    return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("no display\n", stderr);
    return 2;
  }
  GdkDisplay* gdk_display = gdk_display_get_default();
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  const int screen = DefaultScreen(display);

  // A dark panel along the top of the screen, as most desktops have.
  GtkWidget* panel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_type_hint(GTK_WINDOW(panel), GDK_WINDOW_TYPE_HINT_DOCK);
  gtk_window_move(GTK_WINDOW(panel), 0, 0);
  gtk_window_set_default_size(GTK_WINDOW(panel), 200, kSlot);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "window { background: #1d1f21; }", -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
  gtk_container_add(GTK_CONTAINER(panel), row);
  gtk_widget_show_all(panel);

  // The X window exists only because gtk_widget_show_all has realized the panel.
  Window owner = GDK_WINDOW_XID(gtk_widget_get_window(panel));
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  const Atom selection = XInternAtom(display, name.c_str(), False);
  opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  // Xlib reads format 32 data as an array of long, even where long has 64 bits, so this can't be a
  // 32-bit integer.
  const long horizontal = 0;
  XChangeProperty(display, owner, XInternAtom(display, "_NET_SYSTEM_TRAY_ORIENTATION", False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&horizontal), 1);
  XSetSelectionOwner(display, selection, owner,
                     gdk_x11_get_server_time(gtk_widget_get_window(panel)));
  // XSetSelectionOwner reports no failure, so ownership is read back.
  if (XGetSelectionOwner(display, selection) != owner) {
    std::fputs("another tray owns the selection\n", stderr);
    return 1;
  }
  gdk_window_add_filter(gtk_widget_get_window(panel), &on_event, nullptr);

  // Tell the icons already waiting that a tray is here.
  XClientMessageEvent manager{};
  // Sent to the root window with StructureNotifyMask, which reaches the clients that listen there
  // for a new tray. By now the filter is in place, so a prompt dock request isn't missed.
  manager.type = ClientMessage;
  manager.window = RootWindow(display, screen);
  manager.message_type = XInternAtom(display, "MANAGER", False);
  manager.format = 32;
  manager.data.l[0] = static_cast<long>(gdk_x11_get_server_time(gtk_widget_get_window(panel)));
  manager.data.l[1] = static_cast<long>(selection);
  manager.data.l[2] = static_cast<long>(owner);
  XSendEvent(display, RootWindow(display, screen), False, StructureNotifyMask,
             reinterpret_cast<XEvent*>(&manager));
  XFlush(display);
  std::printf("ready\n");
  std::fflush(stdout);
  gtk_main();
  return 0;
}
