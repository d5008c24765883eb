#pragma once

#include <gtk/gtk.h>

#include "core/reply.hpp"
#include "shell/dialog_options.hpp"

namespace wenvara_ui_lib::platform {

// Both run on the GTK main thread and return at once; `reply` gets the
// chosen path (a list of paths for a multiple choice) or null when the user
// cancels. `parent` (may be null) is the calling window; the dialog is modal
// to it.
void open_file_dialog(GtkWindow* parent, const shell::OpenDialogOptions& options,
                      core::ReplyChannel reply);
void save_file_dialog(GtkWindow* parent, const shell::SaveDialogOptions& options,
                      core::ReplyChannel reply);

}  // namespace wenvara_ui_lib::platform
