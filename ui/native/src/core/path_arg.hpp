#pragma once

#include <expected>
#include <string_view>

#include "ipc/ui_ipc_error.hpp"

namespace wenvara_ui_lib::core {

// A path the page sends for a file to be read, written or removed. The
// system's file calls end a path at its first NUL byte, so one holding a NUL
// would name another file: refused as Local "bad_argument" before anything
// is touched or sent.
[[nodiscard]] std::expected<void, ipc::UiIpcError> check_path_arg(std::string_view path);

}  // namespace wenvara_ui_lib::core
