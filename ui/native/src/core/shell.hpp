#pragma once

#include <string_view>

#include "core/reply.hpp"
#include "core/window.hpp"
#include "shell/dialog_options.hpp"

namespace wenvara_ui_lib::core {

// What commands may ask of the windowing shell. Called on the thread that
// delivered the invocation (the GTK main thread for the desktop program).
// Headless there is none.
class Shell {
 public:
  virtual ~Shell() = default;

  // Show, focus and unminimize "main"; nothing when it does not exist.
  virtual void show_main_window() = 0;
  // Hide the window with that label if it exists.
  virtual void hide_window(WindowLabel label) = 0;
  // Hidden or missing: create, place, show and focus; visible: hide.
  virtual void toggle_quick_access() = 0;
  // Focus the window if it is visible.
  virtual void focus_if_visible(WindowLabel label) = 0;
  // Deliver an application event with a JSON payload to one window's page.
  // False when it could not be delivered.
  virtual bool emit_to(WindowLabel label, std::string_view event,
                       std::string_view payload_json) = 0;
  // Leave the event loop; the process ends with the code.
  virtual void quit(int exit_code) = 0;
  // File dialogs, modal to the calling window. They return at once; `reply`
  // gets the chosen path (a list for a multiple choice) or null on cancel.
  virtual void open_file_dialog(WindowLabel parent, const shell::OpenDialogOptions& options,
                                ReplyChannel reply) = 0;
  virtual void save_file_dialog(WindowLabel parent, const shell::SaveDialogOptions& options,
                                ReplyChannel reply) = 0;
};

}  // namespace wenvara_ui_lib::core
