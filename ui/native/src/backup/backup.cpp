/*
 * Export and import take the same two steps: a presence prompt, then one request to the daemon
 * whose typed reply is awaited. An error from either step ends the coroutine and is handed to the
 * caller as it came.
 */
#include "backup/backup.hpp"

#include <utility>

#include "ipc/expect_reply.hpp"
#include "presence/gate.hpp"
#include "tovrik_proto/ipc/reply_vault.hpp"

namespace wenvara_ui_lib::backup {

namespace reply = tovrik_proto::ipc::reply;
using ipc::UiIpcError;

asio::awaitable<std::expected<void, UiIpcError>> export_backup(
    core::Services& svc, tovrik_proto::ipc::method::BackupExport request, std::string reason) {
  // The prompt comes first, and the request stays in this coroutine until it has succeeded;
  // sending earlier would let the daemon act before the user agreed.
  auto present = co_await presence::require_biometric(svc, std::move(reason));
  if (!present) co_return std::unexpected(std::move(present.error()));
  // The passphrase lives in wiping storage, in the request and in its frame.
  auto done = co_await ipc::expect_reply<reply::Ok>(svc.daemon, std::move(request));
  if (!done) co_return std::unexpected(std::move(done.error()));
  co_return std::expected<void, UiIpcError>{};
}

asio::awaitable<std::expected<ImportCounts, UiIpcError>> import_backup(
    core::Services& svc, tovrik_proto::ipc::method::BackupImport request, std::string reason) {
  auto present = co_await presence::require_biometric(svc, std::move(reason));
  if (!present) co_return std::unexpected(std::move(present.error()));
  auto report =
      co_await ipc::expect_reply<reply::BackupImportReport>(svc.daemon, std::move(request));
  if (!report) co_return std::unexpected(std::move(report.error()));
  // Import has three counts to pass on, while export's reply is a bare Ok.
  co_return ImportCounts{report->added, report->overwritten, report->skipped};
}

}  // namespace wenvara_ui_lib::backup
