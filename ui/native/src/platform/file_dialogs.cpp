/*
 * Shows GTK's native open and save dialogs without blocking, and answers the caller when the user
 * responds. Both entry points configure a chooser and hand it to show(), which parks the reply
 * channel in a heap object tied to the "response" signal. on_response takes that object back,
 * turns the choice into JSON and releases the dialog.
 */
#include "platform/file_dialogs.hpp"

#include <memory>
#include <string_view>
#include <utility>

#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_ui_lib::platform {
namespace {

using core::Reply;
using shell::DialogFilter;
using shell::OpenDialogOptions;
using shell::SaveDialogOptions;

// The page's promise, kept until the dialog answers.
struct PendingChoice {
  core::ReplyChannel reply;
  // Picks the shape of the answer: a JSON array when true, even for one file, otherwise a single
  // string.
  bool multiple = false;
};

void add_filters(GtkFileChooser* chooser, const std::vector<DialogFilter>& filters) {
  for (const DialogFilter& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const std::string& ext : f.extensions) {
      // Extensions come without a dot: "pdf" becomes "*.pdf", while "*" stays as it is and matches
      // names that have no dot at all.
      const std::string pattern = ext == "*" ? "*" : "*." + ext;
      gtk_file_filter_add_pattern(filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

bool is_dir(const std::string& path) {
  return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR);
}

// A bare name such as "notes.txt" has the parent ".", the working directory, and not an empty
// string.
std::string parent_of(const std::string& path) {
  char* dir = g_path_get_dirname(path.c_str());
  std::string out = dir;
  g_free(dir);
  return out;
}

// The chosen files as UTF-8 paths; a name that is not valid UTF-8 cannot
// reach the page and fails the whole choice.
std::optional<std::vector<std::string>> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  bool valid = true;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* n = names; n != nullptr; n = n->next) {
    char* utf8 =
        g_filename_to_utf8(static_cast<const char*>(n->data), -1, nullptr, nullptr, nullptr);
    // The loop goes on after a bad name, so that the list is still freed in one place below.
    if (utf8 == nullptr) {
      valid = false;
    } else {
      paths.emplace_back(utf8);
      g_free(utf8);
    }
  }
  g_slist_free_full(names, g_free);
  if (!valid) return std::nullopt;
  return paths;
}

// Owns the pending choice from here on, so it is freed when this returns. A cancel, or an accepted
// dialog that yields no file, leaves the reply at null.
void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingChoice> pending(static_cast<PendingChoice*>(data));
  Reply reply = Reply::null();
  if (response == GTK_RESPONSE_ACCEPT) {
    auto paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
    if (!paths) {
      reply = Reply::error_text("the chosen path is not valid UTF-8");
    } else if (pending->multiple) {
      if (!paths->empty()) reply = Reply::success(tovrik_proto::codec::to_json(*paths));
    } else if (!paths->empty()) {
      reply = Reply::success(tovrik_proto::codec::to_json(paths->front()));
    }
  }
  // Drops the reference that gtk_file_chooser_native_new gave us. It has to wait until the paths
  // have been read from the dialog.
  g_object_unref(dialog);
  pending->reply(std::move(reply));
}

void show(GtkFileChooserNative* dialog, GtkWindow* parent, PendingChoice pending) {
  if (parent != nullptr) {
    gtk_native_dialog_set_transient_for(GTK_NATIVE_DIALOG(dialog), parent);
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // Connected before the dialog is shown, so the handler is in place for any response. The
  // allocation passes to on_response.
  g_signal_connect(dialog, "response", G_CALLBACK(on_response),
                   new PendingChoice(std::move(pending)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// The pointer is into the caller's string, so that has to outlive the use. Null lets GTK choose
// its own title.
const char* title_or_null(const std::optional<std::string>& title) {
  return title ? title->c_str() : nullptr;
}

}  // namespace

void open_file_dialog(GtkWindow* parent, const OpenDialogOptions& options,
                      core::ReplyChannel reply) {
  const GtkFileChooserAction action =
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title_or_null(options.title), parent, action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  // Patterns match file names, so they are left out when folders are being chosen.
  if (!options.directory) add_filters(chooser, options.filters);
  // Tries the most exact start first: a folder is opened, an existing file is selected in its
  // folder, and for a missing file its folder is opened. If "/srv/out/a.txt" is missing but
  // "/srv/out" exists, the dialog starts in "/srv/out". When none of these exists, GTK's own
  // starting place stays.
  if (options.default_path && !options.default_path->empty()) {
    const std::string& path = *options.default_path;
    if (is_dir(path)) {
      gtk_file_chooser_set_current_folder(chooser, path.c_str());
    } else if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
      gtk_file_chooser_set_filename(chooser, path.c_str());
    } else if (is_dir(parent_of(path))) {
      gtk_file_chooser_set_current_folder(chooser, parent_of(path).c_str());
    }
  }
  show(dialog, parent, {std::move(reply), options.multiple});
}

void save_file_dialog(GtkWindow* parent, const SaveDialogOptions& options,
                      core::ReplyChannel reply) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title_or_null(options.title), parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, options.filters);
  if (options.default_path && !options.default_path->empty()) {
    // A folder opens there; a file name (with or without its folder) is
    // proposed as the name to save under.
    const std::string& path = *options.default_path;
    if (is_dir(path)) {
      gtk_file_chooser_set_current_folder(chooser, path.c_str());
    } else {
      // Without the slash test a bare "a.txt" would have the parent "." and move the dialog to the
      // working directory.
      if (path.find('/') != std::string::npos && is_dir(parent_of(path))) {
        gtk_file_chooser_set_current_folder(chooser, parent_of(path).c_str());
      }
      // Proposed even when its folder does not exist: "/gone/a.txt" still suggests "a.txt", in
      // whatever folder the dialog opens.
      char* name = g_path_get_basename(path.c_str());
      gtk_file_chooser_set_current_name(chooser, name);
      g_free(name);
    }
  }
  show(dialog, parent, {std::move(reply), false});
}

}  // namespace wenvara_ui_lib::platform
