/*
 * Fetches the list of secrets from the daemon and scans it in this process; a failed listing is
 * returned as its error.
 */
#include "health/health_scan.hpp"

#include <utility>

#include "ipc/typed_calls.hpp"
#include "tovrik_proto/completeness/scan.hpp"

namespace wenvara_ui_lib::health {

asio::awaitable<std::expected<HealthScan, ipc::UiIpcError>> scan_vault(
    const ipc::Endpoint& daemon) {
  auto secrets = co_await ipc::list(daemon, std::nullopt);
  if (!secrets) co_return std::unexpected(std::move(secrets.error()));
  // Counts the listed secrets, with or without findings.
  co_return HealthScan{.checked = secrets->size(),
                       .findings = tovrik_proto::completeness::scan(*secrets)};
}

}  // namespace wenvara_ui_lib::health
