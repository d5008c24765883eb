#pragma once

#include <functional>

namespace wenvara_ui_lib::platform {

// The X server going away (it ended, or the connection to it broke) ends
// the program, as GDK ends it, with status 1. GDK says why only at debug
// level, so nobody saw it: here its line is said on standard error as a
// message, `end_runs` ends the tool runs as the way out does, and the
// program leaves by its own way out, which delivers the line first.
// Installs the handler on an X11 display, once the display is open; main
// thread.
void end_on_display_loss(std::function<void()> end_runs);

}  // namespace wenvara_ui_lib::platform
