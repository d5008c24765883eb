/*
 * Reads an environment variable in test builds and, when it is set, ends the process in the named
 * way.
 */
#include "platform/exit_hook.hpp"

#ifdef WENVARA_TEST_HOOKS

#include <glib.h>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "core/stderr_print.hpp"
#include "platform/exit_process.hpp"

namespace wenvara_ui_lib::platform {

void run_exit_hook() {
  const char* how = std::getenv("WENVARA_TEST_HOOK_EXIT");
  if (how == nullptr) return;
  const std::string_view way(how);
  if (way == "terminate") {
    try {
      throw std::runtime_error("wenvara test hook: ended by the terminate handler");
    } catch (...) {
      std::terminate();
    }
  }
  // g_error logs and then aborts, so control does not come back from here.
  if (way == "g_error") g_error("wenvara test hook: ended by a GLib fatal error");
  core::print_stderr("wenvara test hook: ended by {}\n", way);
  if (way == "abort") std::abort();
  // "_exit" ends here with status 1, and so does a value that matches none of the names above.
  exit_process(1);
}

}  // namespace wenvara_ui_lib::platform

#endif
