#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "tovrik_proto/codec/error.hpp"
#include "tovrik_proto/ipc/error_code.hpp"
#include "tovrik_proto/json/document.hpp"

namespace tovrik_proto::ipc {

// A reply that could not be read: the message with " at line L column C".
struct ReplyError {
  std::string message;
};

// What the envelope itself carries; the body of an `ok` reply goes to the
// caller's reader.
struct Envelope {
  std::string id;
  bool ok = false;
  ErrorCode code = ErrorCode::Internal;  // `err` only
  std::string message;                   // `err` only
};

// Reads the `result` of an `ok` reply into `out`.
using BodyReader = codec::Status (*)(json::Value result, void* out);

// Reads one reply frame's body: strict about the envelope's own members
// (`id`, `status`, `code`, `message`, `result`), lenient about any other.
// The first fault in reading order ends it.
[[nodiscard]] std::expected<Envelope, ReplyError> read_envelope(std::string_view text,
                                                                BodyReader read_body,
                                                                void* body_out);

}  // namespace tovrik_proto::ipc
