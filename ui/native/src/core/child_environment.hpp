#pragma once

#include <vector>

// Variables this program sets for the helper processes of its own libraries
// (the web engine's) and keeps from the programs it starts: a browser or a
// tool run gets the environment the user started this program with.

namespace wenvara_ui_lib::core {

// Sets `name` to `value` unless it is already set, in which case it is the
// user's and is left alone (and passed on). Call before any thread starts.
void set_for_own_helpers(const char* name, const char* value);

// This process's environment without the variables `set_for_own_helpers` set,
// as the null-terminated vector posix_spawn takes; it points into `environ`.
[[nodiscard]] std::vector<char*> child_environment();

}  // namespace wenvara_ui_lib::core
