#pragma once

namespace wenvara_ui_lib::platform {

// Test builds only: with WENVARA_TEST_HOOK_EXIT set, the program writes a
// line to standard error and ends at once the way the variable names
// ("_exit" by the program's own way out, "abort", "terminate" or
// "g_error"), as a fatal failure at start would. A release build holds none
// of it.
#ifdef WENVARA_TEST_HOOKS
void run_exit_hook();
#else
inline void run_exit_hook() {}
#endif

}  // namespace wenvara_ui_lib::platform
