#pragma once

#include <string>
#include <string_view>

namespace wenvara_ui_lib::agents {

// One line of explanation for a failed run: the last line of its standard
// error that holds more than white space, without its line end ("\n" or
// "\r\n") but with its own blanks; `fallback` when there is none.
[[nodiscard]] std::string failure_line(std::string_view stderr_bytes, std::string_view fallback);

}  // namespace wenvara_ui_lib::agents
