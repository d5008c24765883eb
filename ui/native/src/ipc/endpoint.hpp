#pragma once

#include <filesystem>
#include <functional>

#include "tovrik_ipc/home.hpp"

namespace wenvara_ui_lib::ipc {

// Where the daemon listens. Resolved on every call, so a daemon that moves
// (another TOVRIK_SOCKET, another home) is found without a restart.
struct Endpoint {
  std::function<std::filesystem::path()> socket_path = [] { return tovrik_ipc::socket_path(); };

  // A fixed socket, for tests and tools that start their own daemon.
  static Endpoint at(std::filesystem::path path) {
    return {[p = std::move(path)] { return p; }};
  }
};

}  // namespace wenvara_ui_lib::ipc
