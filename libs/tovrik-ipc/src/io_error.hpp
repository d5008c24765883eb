#pragma once

#include <string>
#include <system_error>

#include "tovrik_ipc/error.hpp"

namespace tovrik_ipc::detail {

// An operating-system or Asio error as an `Io` failure carrying its own text.
[[nodiscard]] IpcError io_error(const std::error_code& ec);

[[nodiscard]] inline IpcError io_error(IoKind kind, std::string text) {
  return IpcError::Io{kind, std::move(text)};
}

}  // namespace tovrik_ipc::detail
