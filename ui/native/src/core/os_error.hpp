#pragma once

#include <string>
#include <system_error>

namespace wenvara_ui_lib::core {

// The system's text for an error number, as "{text} (os error {n})".
[[nodiscard]] std::string os_error(int err);
[[nodiscard]] std::string os_error(const std::error_code& ec);

}  // namespace wenvara_ui_lib::core
