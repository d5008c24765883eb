#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tovrik_proto/codec/value.hpp"

namespace tovrik_proto::ipc {

// The daemon's error codes; the wire name is what a reply carries and what
// the page receives.
enum class ErrorCode : std::uint8_t {
  Locked,
  BadPassphrase,
  NotFound,
  AlreadyExists,
  Forbidden,
  ApprovalRequired,
  BadRequest,
  VersionMismatch,
  Internal,
  OriginMismatch,
  UntrustedPeer,
  BrowserUnsupportedPlatform,
};

[[nodiscard]] std::string_view wire_name(ErrorCode code);
// The enumerator's own name (BadPassphrase), for diagnostic texts.
[[nodiscard]] std::string_view enumerator_name(ErrorCode code);

}  // namespace tovrik_proto::ipc

namespace tovrik_proto::codec {

template <>
struct EnumTraits<ipc::ErrorCode> {
  static constexpr std::array<std::string_view, 12> names = {
      "locked",    "bad_passphrase",    "not_found",      "already_exists",
      "forbidden", "approval_required", "bad_request",    "version_mismatch",
      "internal",  "origin_mismatch",   "untrusted_peer", "browser_unsupported_platform"};
};

}  // namespace tovrik_proto::codec
