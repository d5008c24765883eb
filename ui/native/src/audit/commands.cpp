/*
 * Offers the page two commands on the audit log: reading a page of entries and exporting entries
 * to a file. Both only prepare their arguments here; the daemon call sits in ipc::audit_page and
 * the export itself in export_audit.
 */
#include "audit/commands.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audit/export.hpp"
#include "core/path_arg.hpp"
#include "ipc/typed_calls.hpp"

namespace wenvara_ui_lib::audit {
namespace {

struct LogArgs {
  std::uint32_t limit = 0;
  // Left out, it counts as 0: a limit of 50 alone asks for 50 entries from offset 0.
  std::optional<std::uint32_t> offset;
};
struct ExportArgs {
  std::string format;
  std::string dest;
  std::uint32_t limit = 0;
};

}  // namespace
}  // namespace wenvara_ui_lib::audit

namespace tovrik_proto::codec {
using wenvara_ui_lib::audit::ExportArgs;
using wenvara_ui_lib::audit::LogArgs;
template <>
struct RecordTraits<LogArgs> {
  static constexpr FieldDesc fields[] = {
      field<&LogArgs::limit>("limit", Presence::Required),
      field<&LogArgs::offset>("offset", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct LogArgs", fields};
};
template <>
struct RecordTraits<ExportArgs> {
  static constexpr FieldDesc fields[] = {
      field<&ExportArgs::format>("format", Presence::Required),
      field<&ExportArgs::dest>("dest", Presence::Required),
      field<&ExportArgs::limit>("limit", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct ExportArgs", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::audit {
namespace {

core::Task<std::vector<tovrik_proto::AuditEntry>> audit_log(LogArgs args, core::Services& svc) {
  co_return co_await ipc::audit_page(svc.daemon, args.limit, args.offset.value_or(0));
}

// The number returned counts exported entries, not bytes.
core::Task<std::uint64_t> export_audit_command(ExportArgs args, core::Services& svc) {
  // Checked first, so a refused path costs no daemon call and leaves the disk alone. The format is
  // not checked here; export_audit refuses an unknown one.
  if (auto dest = core::check_path_arg(args.dest); !dest) co_return std::unexpected(dest.error());
  co_return co_await export_audit(svc, std::move(args.format), std::move(args.dest), args.limit);
}

constexpr std::array kCommands = {
    core::command<&audit_log>("audit_log"),
    core::command<&export_audit_command>("export_audit"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::audit
