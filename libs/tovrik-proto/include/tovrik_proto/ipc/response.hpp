#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "tovrik_proto/ipc/envelope.hpp"
#include "tovrik_proto/ipc/error_code.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace tovrik_proto::ipc {

// `status` "ok": the request succeeded with this reply body.
struct OutcomeOk {
  ResponseBody result;
  friend bool operator==(const OutcomeOk&, const OutcomeOk&) = default;
};

// `status` "err": the daemon refused or failed the request.
struct OutcomeErr {
  ErrorCode code = ErrorCode::Internal;
  std::string message;
  friend bool operator==(const OutcomeErr&, const OutcomeErr&) = default;
};

// Alternative order is the `status` variant index.
using Outcome = std::variant<OutcomeOk, OutcomeErr>;

// One daemon reply. The caller compares `id` with its request's id.
struct Response {
  std::string id;
  Outcome outcome;
  friend bool operator==(const Response&, const Response&) = default;
};

// Reads the body of one reply frame; any fault, in the envelope or anywhere
// in the reply body, fails the whole reply with one positioned message.
[[nodiscard]] std::expected<Response, ReplyError> read_reply(std::string_view body);

}  // namespace tovrik_proto::ipc
