#pragma once

#include <cstdint>
#include <expected>
#include <vector>

#include <asio/awaitable.hpp>

#include "ipc/endpoint.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/completeness/finding.hpp"

namespace wenvara_ui_lib::health {

// What the health page shows: how many secrets were looked at, and the
// findings in the scan's order.
struct HealthScan {
  std::uint64_t checked = 0;
  std::vector<tovrik_proto::completeness::Finding> findings;
};

// Lists the secrets afresh and scans them; nothing is kept between calls.
asio::awaitable<std::expected<HealthScan, ipc::UiIpcError>> scan_vault(const ipc::Endpoint& daemon);

}  // namespace wenvara_ui_lib::health

namespace tovrik_proto::codec {

template <>
struct RecordTraits<wenvara_ui_lib::health::HealthScan> {
  using R = wenvara_ui_lib::health::HealthScan;
  static constexpr FieldDesc fields[] = {
      field<&R::checked>("checked", Presence::Required),
      field<&R::findings>("findings", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct HealthScan", fields};
};

}  // namespace tovrik_proto::codec
