#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tovrik_proto/audit.hpp"

namespace wenvara_ui_lib::audit {

// One CSV cell, safe to open in a spreadsheet: a leading formula starter
// (= + - @ tab CR) gets an apostrophe in front, then a cell holding a quote,
// comma, LF or CR is quoted with its quotes doubled.
[[nodiscard]] std::string guard_cell(std::string_view cell);

// A header line and one line of nine guarded cells per entry, LF line ends.
[[nodiscard]] std::string audit_to_csv(std::span<const tovrik_proto::AuditEntry> entries);

}  // namespace wenvara_ui_lib::audit
