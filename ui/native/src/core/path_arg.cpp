/*
 * Searches the view's whole length, so a NUL anywhere in the path is found, even the last byte.
 */
#include "core/path_arg.hpp"

namespace wenvara_ui_lib::core {

std::expected<void, ipc::UiIpcError> check_path_arg(std::string_view path) {
  if (path.find('\0') == std::string_view::npos) return {};
  return std::unexpected(ipc::UiIpcError::local("bad_argument", "path contains a NUL byte"));
}

}  // namespace wenvara_ui_lib::core
