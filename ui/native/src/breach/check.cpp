/*
 * Runs one breach check from the user's setting to the remembered result. The setting is loaded
 * anew on each call, the daemon is asked, and a good answer is stamped, folded into the shared
 * LastResult and returned. A refused or failed check returns early and leaves the remembered
 * result alone.
 */
#include "breach/check.hpp"

#include <utility>

#include "ipc/expect_reply.hpp"
#include "settings/user_config.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"
#include "tovrik_proto/timestamp.hpp"

namespace wenvara_ui_lib::breach {

asio::awaitable<std::expected<BreachCheckResult, ipc::UiIpcError>> run(
    const ipc::Endpoint& daemon, LastResult& last, std::optional<std::vector<std::string>> names) {
  // Opt-in: values leave the machine (as hashes) only once the user said so.
  if (!settings::load().breach_check_enabled) {
    co_return std::unexpected(ipc::UiIpcError::local(
        "breach_check_disabled", "breach checking is turned off (Settings \u2192 Security)"));
  }
  tovrik_proto::ipc::Method request =
      tovrik_proto::ipc::method::BreachCheck{.names = std::move(names)};
  auto report = co_await ipc::expect_reply<tovrik_proto::ipc::reply::BreachReport>(
      daemon, std::move(request));
  if (!report) co_return std::unexpected(std::move(report.error()));
  std::string checked_at = tovrik_proto::now_ts();
  // Recording has to come before the return below, which moves the rows and the time away.
  last.record(report->results, checked_at);
  co_return BreachCheckResult{.results = std::move(report->results),
                              .failed = report->failed,
                              .checked_at = std::move(checked_at)};
}

}  // namespace wenvara_ui_lib::breach
