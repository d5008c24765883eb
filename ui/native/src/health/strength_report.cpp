/*
 * Asks the daemon for its strength report and rebuilds it in the types the page receives, row by
 * row; an error from the call is passed on unchanged.
 */
#include "health/strength_report.hpp"

#include <utility>

#include "ipc/expect_reply.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::health {

asio::awaitable<std::expected<StrengthReport, ipc::UiIpcError>> strength_report(
    const ipc::Endpoint& daemon) {
  tovrik_proto::ipc::Method request = tovrik_proto::ipc::method::SecretStrengthReport{};
  auto report = co_await ipc::expect_reply<tovrik_proto::ipc::reply::StrengthReport>(
      daemon, std::move(request));
  if (!report) co_return std::unexpected(std::move(report.error()));
  StrengthReport out{.checked = report->checked, .entries = {}};
  out.entries.reserve(report->entries.size());
  // The reference is not const so that the strings can be moved out of the reply, which is not
  // read again. The count of checked values was taken above as the daemon gave it, not worked out
  // from the rows.
  for (tovrik_proto::ipc::StrengthEntry& e : report->entries) {
    out.entries.push_back(StrengthRow{.name = std::move(e.name),
                                      .field = std::move(e.field),
                                      .bucket = e.bucket,
                                      .entropy_bits = e.entropy_bits,
                                      .reuse_group = std::move(e.reuse_group),
                                      .length = e.length});
  }
  co_return out;
}

}  // namespace wenvara_ui_lib::health
