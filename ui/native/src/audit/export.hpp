#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_proto/audit.hpp"

namespace wenvara_ui_lib::audit {

// The entries as a JSON array, two blanks a level, no final line feed.
[[nodiscard]] std::string audit_to_json(std::span<const tovrik_proto::AuditEntry> entries);

// Reads the first page of the log and writes it to `dest` as "csv" or "json";
// the format is looked at only once the daemon answered. Returns the number
// of entries written.
asio::awaitable<std::expected<std::uint64_t, ipc::UiIpcError>> export_audit(core::Services& svc,
                                                                            std::string format,
                                                                            std::string dest,
                                                                            std::uint32_t limit);

}  // namespace wenvara_ui_lib::audit
