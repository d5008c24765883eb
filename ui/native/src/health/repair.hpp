#pragma once

#include <cstdint>
#include <expected>

#include <asio/awaitable.hpp>

#include "ipc/endpoint.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_proto/completeness/finding.hpp"
#include "tovrik_proto/completeness/repair.hpp"
#include "tovrik_proto/ipc/method.hpp"

namespace wenvara_ui_lib::health {

// The page's error for a finding that cannot be planned.
[[nodiscard]] ipc::UiIpcError repair_error(tovrik_proto::completeness::RepairError error);

// The daemon request that carries out one step.
[[nodiscard]] tovrik_proto::ipc::Method step_request(
    const tovrik_proto::completeness::RepairStep& step);

// Finds `finding` again in a fresh scan, plans its repair and sends the steps
// one at a time; answers how many were sent. Nothing is sent unless the
// finding still holds; a failing step leaves the steps before it applied.
asio::awaitable<std::expected<std::uint64_t, ipc::UiIpcError>> apply_finding(
    const ipc::Endpoint& daemon, tovrik_proto::completeness::Finding finding);

}  // namespace wenvara_ui_lib::health
