// Reads the X clipboard as a separate client would and prints what it finds:
//   targets: NAME NAME ...
//   text: TEXT          (or "text: <none>")
//   hint: VALUE         (only when the sensitivity target is offered)
//
// With --changes N it reads it on each of the next N changes of owner
// instead: it prints "probe: ready" once it watches, then each reading as
// above followed by "end", and exits after the last.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void print_reading(GtkClipboard* clipboard) {
  GdkAtom* targets = nullptr;
  gint count = 0;
  std::string names;
  bool hint = false;
  if (gtk_clipboard_wait_for_targets(clipboard, &targets, &count)) {
    for (gint i = 0; i < count; ++i) {
      gchar* name = gdk_atom_name(targets[i]);
      names += std::string(" ") + name;
      hint = hint || std::string(name) == "x-kde-passwordManagerHint";
      g_free(name);
    }
    g_free(targets);
  }
  std::printf("targets:%s\n", names.c_str());

  gchar* text = gtk_clipboard_wait_for_text(clipboard);
  std::printf("text: %s\n", text != nullptr ? text : "<none>");
  g_free(text);

  if (hint) {
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(
        clipboard, gdk_atom_intern_static_string("x-kde-passwordManagerHint"));
    gint length = 0;
    const guchar* bytes =
        data != nullptr ? gtk_selection_data_get_data_with_length(data, &length) : nullptr;
    std::printf("hint: %.*s\n", length,
                bytes != nullptr ? reinterpret_cast<const char*>(bytes) : "");
    if (data != nullptr) gtk_selection_data_free(data);
  }
  std::fflush(stdout);
}

// Readings still to take, one per change of owner. A reading serves the
// main loop while it waits, so a change may come in the middle of one: it is
// read once that reading has ended.
long changes_left = 0;
long changes_unread = 0;
bool reading = false;

void on_owner_change(GtkClipboard* clipboard, GdkEvent*, gpointer) {
  ++changes_unread;
  if (reading) return;
  reading = true;
  for (; changes_unread > 0 && changes_left > 0; --changes_unread) {
    print_reading(clipboard);
    std::puts("end");
    std::fflush(stdout);
    if (--changes_left == 0) gtk_main_quit();
  }
  reading = false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("no display\n", stderr);
    return 2;
  }
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (argc == 1) {
    print_reading(clipboard);
    return 0;
  }
  if (argc != 3 || std::strcmp(argv[1], "--changes") != 0 ||
      (changes_left = std::strtol(argv[2], nullptr, 10)) <= 0) {
    std::fputs("usage: clipboard_probe [--changes N]\n", stderr);
    return 2;
  }
  GdkDisplay* display = gdk_display_get_default();
  if (!gdk_display_supports_selection_notification(display)) {
    std::fputs("the X server reports no changes of clipboard owner\n", stderr);
    return 1;
  }
  g_signal_connect(clipboard, "owner-change", G_CALLBACK(on_owner_change), nullptr);
  // The server has taken the request to report changes before anyone hears
  // that the probe watches.
  gdk_display_sync(display);
  std::puts("probe: ready");
  std::fflush(stdout);
  gtk_main();
  return 0;
}
