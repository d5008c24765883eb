/*
 * Gives an error code its two spellings: the wire name and the enumerator's name.
 */
#include "tovrik_proto/ipc/error_code.hpp"

namespace tovrik_proto::ipc {

std::string_view wire_name(ErrorCode code) {
  return codec::name_of(code);
}

std::string_view enumerator_name(ErrorCode code) {
  // Indexed by the code's numeric value, so the order must follow the enumerators, and a new one
  // needs its entry here.
  static constexpr std::array<std::string_view, 12> names = {
      "Locked",    "BadPassphrase",    "NotFound",      "AlreadyExists",
      "Forbidden", "ApprovalRequired", "BadRequest",    "VersionMismatch",
      "Internal",  "OriginMismatch",   "UntrustedPeer", "BrowserUnsupportedPlatform"};
  return names[static_cast<std::size_t>(code)];
}

}  // namespace tovrik_proto::ipc
