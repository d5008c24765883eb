#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/method_vault.hpp"

// Backups are written and read by the daemon; this side only confirms the
// user's presence and relays one request.

namespace wenvara_ui_lib::backup {

struct ImportCounts {
  std::uint32_t added = 0;
  std::uint32_t overwritten = 0;
  std::uint32_t skipped = 0;
  friend bool operator==(const ImportCounts&, const ImportCounts&) = default;
};

// The prompt shows `reason`; it goes nowhere else. Nothing is sent unless the
// user confirmed.
asio::awaitable<std::expected<void, ipc::UiIpcError>> export_backup(
    core::Services& svc, tovrik_proto::ipc::method::BackupExport request, std::string reason);
asio::awaitable<std::expected<ImportCounts, ipc::UiIpcError>> import_backup(
    core::Services& svc, tovrik_proto::ipc::method::BackupImport request, std::string reason);

}  // namespace wenvara_ui_lib::backup

namespace tovrik_proto::codec {
template <>
struct RecordTraits<wenvara_ui_lib::backup::ImportCounts> {
  using R = wenvara_ui_lib::backup::ImportCounts;
  static constexpr FieldDesc fields[] = {
      field<&R::added>("added", Presence::Required),
      field<&R::overwritten>("overwritten", Presence::Required),
      field<&R::skipped>("skipped", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct ImportCounts", fields};
};
}  // namespace tovrik_proto::codec
