#pragma once

#include <string_view>
#include <utility>

#include <fmt/format.h>

// The program's lines on standard error. A terminal that hung up or a pipe
// whose reader left makes the write fail (SIGPIPE is ignored), and
// fmt::print would then throw, ending the program from wherever it logged:
// here a line that cannot be written is dropped. In the desktop program
// descriptor 2 is the relay (stderr_relay.hpp), so a line that does not fit
// at once is dropped too instead of holding the thread up.

namespace wenvara_ui_lib::core {

// Writes `text` to standard error as far as it goes.
void write_stderr(std::string_view text) noexcept;

// fmt::print(stderr, ...) that never throws.
template <class... Args>
void print_stderr(fmt::format_string<Args...> format, Args&&... args) noexcept {
  try {
    write_stderr(fmt::format(format, std::forward<Args>(args)...));
  } catch (...) {
    // Out of memory for the line: it is dropped like an unwritable one.
  }
}

}  // namespace wenvara_ui_lib::core
