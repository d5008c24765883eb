// Another program that copies text and then answers every request for it
// slowly:
//   slow_clipboard_owner TEXT DELAY_MS
// Prints "owner: ready" once it owns the clipboard and "owner: asked" each
// time a request for it comes in, before the wait; it ends when another
// program takes the clipboard over (or after a minute).

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Offer {
  const char* text;
  gulong delay_ms;
};

void answer_slowly(GtkClipboard*, GtkSelectionData* selection, guint, gpointer data) {
  const auto* offer = static_cast<const Offer*>(data);
  std::puts("owner: asked");
  std::fflush(stdout);
  g_usleep(offer->delay_ms * 1000);
  gtk_selection_data_set_text(selection, offer->text, static_cast<gint>(std::strlen(offer->text)));
}

void taken_over(GtkClipboard*, gpointer) {
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv) || argc != 3) {
    std::fputs("usage: slow_clipboard_owner TEXT DELAY_MS (with a display)\n", stderr);
    return 2;
  }
  static Offer offer{argv[1], std::strtoul(argv[2], nullptr, 10)};
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  gtk_target_list_unref(list);
  const gboolean owned =
      gtk_clipboard_set_with_data(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), targets,
                                  static_cast<guint>(count), &answer_slowly, &taken_over, &offer);
  gtk_target_table_free(targets, count);
  if (owned == FALSE) return 1;
  std::puts("owner: ready");
  std::fflush(stdout);
  g_timeout_add_seconds(
      60,
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  gtk_main();
  return 0;
}
