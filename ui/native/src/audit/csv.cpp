/*
 * Renders audit entries as CSV text, passing each value through guard_cell and leaving the cell
 * empty where an optional value is missing.
 */
#include "audit/csv.hpp"

#include <array>
#include <optional>
#include <variant>

#include "tovrik_proto/codec/tagged.hpp"

namespace wenvara_ui_lib::audit {
namespace {

constexpr std::string_view kHeader =
    "timestamp,tool,secret_name,destination,actor,outcome,peer_pid,peer_exe_path,peer_exe_sha256\n";
// What an entry's line is expected to need, to size the text once.
constexpr std::size_t kBytesPerLine = 96;

std::string_view or_empty(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

std::string_view destination_name(const std::optional<tovrik_proto::Destination>& d) {
  if (!d) return {};
  // The variant's index picks the name, so `names` must keep the order of the alternatives.
  return tovrik_proto::codec::TaggedTraits<tovrik_proto::Destination>::names[d->index()];
}

}  // namespace

std::string guard_cell(std::string_view cell) {
  std::string out;
  if (!cell.empty()) {
    const char first = cell.front();
    // The apostrophe goes in before quoting so that it ends up inside the quotes: `=1+2` becomes
    // `'=1+2`, and `-a,b` becomes `"'-a,b"`.
    if (first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' ||
        first == '\r') {
      out.push_back('\'');
    }
  }
  out.append(cell);
  if (out.find_first_of("\",\n\r") == std::string::npos) return out;
  std::string quoted = "\"";
  for (const char c : out) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

std::string audit_to_csv(std::span<const tovrik_proto::AuditEntry> entries) {
  std::string out;
  // The extra slot is for the header, whose 92 bytes fit in 96. Longer lines only make the string
  // grow.
  out.reserve(kBytesPerLine * (entries.size() + 1));
  out.append(kHeader);
  for (const tovrik_proto::AuditEntry& e : entries) {
    // The cells are views, so the digits need a named string that outlives the array.
    const std::string pid = e.peer_pid ? std::to_string(*e.peer_pid) : std::string();
    // The order must match the column names in kHeader.
    const std::array<std::string_view, 9> cells = {
        e.ts,      e.tool, or_empty(e.secret_name),   destination_name(e.destination), e.actor,
        e.outcome, pid,    or_empty(e.peer_exe_path), or_empty(e.peer_exe_sha256)};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out.push_back(',');
      out.append(guard_cell(cells[i]));
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace wenvara_ui_lib::audit
