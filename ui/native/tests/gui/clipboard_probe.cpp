// Reads the X clipboard as a separate client would and prints what it finds:
//   targets: NAME NAME ...
//   text: TEXT          (or "text: <none>")
//   hint: VALUE         (only when the sensitivity target is offered)

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("no display\n", stderr);
    return 2;
  }
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);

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
  return 0;
}
