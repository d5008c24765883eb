#pragma once

#include <string_view>

#include "bridge/invocation.hpp"

namespace wenvara_ui_lib::bridge {

// What commands may ask of the windowing shell. Called on the thread that
// delivered the invocation (the GTK main thread for the desktop program).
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
};

}  // namespace wenvara_ui_lib::bridge
