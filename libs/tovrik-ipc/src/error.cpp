/*
 * Turns an IpcError into display text by visiting its variant with one overload per alternative;
 * an alternative that no overload accepts stops the build.
 */
#include "tovrik_ipc/error.hpp"

#include <fmt/format.h>

namespace tovrik_ipc {
namespace {

struct Display {
  std::string operator()(const IpcError::Io& e) const { return fmt::format("io: {}", e.text); }
  std::string operator()(const IpcError::Json& e) const {
    return fmt::format("json: {}", e.message);
  }
  // The length is the body's alone, without the 4-byte header: 1048577, one over the limit, gives
  // "frame too large: 1048577 bytes".
  std::string operator()(const IpcError::FrameTooLarge& e) const {
    return fmt::format("frame too large: {} bytes", e.length);
  }
  std::string operator()(const IpcError::Daemon& e) const {
    return fmt::format("daemon error [{}]: {}", tovrik_proto::ipc::enumerator_name(e.code),
                       e.message);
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
