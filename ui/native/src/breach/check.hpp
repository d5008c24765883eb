#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>

#include "breach/last_result.hpp"
#include "ipc/endpoint.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/reply_records.hpp"

namespace wenvara_ui_lib::breach {

// The daemon's rows unchanged, its count of values it could not check, and
// when the answer arrived (RFC 3339, UTC).
struct BreachCheckResult {
  std::vector<tovrik_proto::ipc::BreachFinding> results;
  std::uint32_t failed = 0;
  std::string checked_at;
};

// Asks the daemon to check `names` (none: every secret) when the user has
// turned the check on, and records the answer in `last`.
asio::awaitable<std::expected<BreachCheckResult, ipc::UiIpcError>> run(
    const ipc::Endpoint& daemon, LastResult& last, std::optional<std::vector<std::string>> names);

}  // namespace wenvara_ui_lib::breach

namespace tovrik_proto::codec {

template <>
struct RecordTraits<wenvara_ui_lib::breach::BreachCheckResult> {
  using R = wenvara_ui_lib::breach::BreachCheckResult;
  static constexpr FieldDesc fields[] = {
      field<&R::results>("results", Presence::Required),
      field<&R::failed>("failed", Presence::Required),
      field<&R::checked_at>("checked_at", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct BreachCheckResult", fields};
};

}  // namespace tovrik_proto::codec
