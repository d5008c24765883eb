#pragma once

namespace wenvara_ui_lib {

// The desktop program from start to end: installs the panic hook, builds the
// context, then runs the GTK event loop until the user quits. Ends the
// process itself with the loop's exit code; 101 when start-up fails.
[[noreturn]] void run(int argc, char** argv);

}  // namespace wenvara_ui_lib
