#include "core/stderr_print.hpp"

#include <cstdio>

namespace wenvara_ui_lib::core {

void write_stderr(std::string_view text) noexcept {
  if (std::fwrite(text.data(), 1, text.size(), stderr) != text.size()) {
    // A later line may yet get through (a pipe's new reader, a terminal back).
    std::clearerr(stderr);
  }
}

}  // namespace wenvara_ui_lib::core
