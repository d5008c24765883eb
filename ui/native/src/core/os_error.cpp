/*
 * Words a system error the same way for both overloads: 2 gives "No such file or directory (os
 * error 2)".
 */
#include "core/os_error.hpp"

#include <fmt/format.h>

namespace wenvara_ui_lib::core {

std::string os_error(int err) {
  return os_error(std::error_code(err, std::system_category()));
}

std::string os_error(const std::error_code& ec) {
  return fmt::format("{} (os error {})", ec.message(), ec.value());
}

}  // namespace wenvara_ui_lib::core
