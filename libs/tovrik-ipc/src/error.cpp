#include "tovrik_ipc/error.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace tovrik_ipc {
namespace {

// Enumerator names of the daemon's error codes, which the diagnostic text
// shows; the wire names belong to the reply reader.
constexpr std::array<std::string_view, 12> daemon_code_names = {
    "Locked",    "BadPassphrase",    "NotFound",      "AlreadyExists",
    "Forbidden", "ApprovalRequired", "BadRequest",    "VersionMismatch",
    "Internal",  "OriginMismatch",   "UntrustedPeer", "BrowserUnsupportedPlatform",
};

struct Display {
  std::string operator()(const IpcError::Io& e) const { return fmt::format("io: {}", e.text); }
  std::string operator()(const IpcError::Json& e) const {
    return fmt::format("json: {}", e.message);
  }
  std::string operator()(const IpcError::FrameTooLarge& e) const {
    return fmt::format("frame too large: {} bytes", e.length);
  }
  std::string operator()(const IpcError::Daemon& e) const {
    if (e.code < daemon_code_names.size()) {
      return fmt::format("daemon error [{}]: {}", daemon_code_names[e.code], e.message);
    }
    return fmt::format("daemon error [{}]: {}", e.code, e.message);
  }
  std::string operator()(const IpcError::UnexpectedResponse&) const {
    return "unexpected response shape";
  }
};

}  // namespace

std::string to_string(const IpcError& error) {
  return std::visit(Display{}, error.value());
}

}  // namespace tovrik_ipc
