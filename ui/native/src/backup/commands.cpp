/*
 * Turns the page's two backup calls into daemon requests. The record descriptions name the keys of
 * each argument object; each handler then checks its path, moves the fields into a request and
 * passes it to export_backup or import_backup with the reason kept separate. The table at the end
 * is what the registry collects.
 */
#include "backup/commands.hpp"

#include <array>
#include <string>

#include "backup/backup.hpp"
#include "core/path_arg.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace wenvara_ui_lib::backup {
namespace {

using tovrik_proto::SecretString;

struct ExportArgs {
  std::string dest;
  SecretString backup_passphrase;
  bool force = false;
  std::string reason;  // for the presence prompt only; never sent
};
struct ImportArgs {
  std::string src;
  SecretString backup_passphrase;
  std::string on_conflict;
  std::string reason;  // for the presence prompt only; never sent
};

}  // namespace
}  // namespace wenvara_ui_lib::backup

namespace tovrik_proto::codec {
using wenvara_ui_lib::backup::ExportArgs;
using wenvara_ui_lib::backup::ImportArgs;
// A specialisation must be declared before the first use that would instantiate it, so both stand
// ahead of the command table that names the handlers.
template <>
struct RecordTraits<ExportArgs> {
  // The quoted names are the page's keys, so backup_passphrase is read from "backupPassphrase".
  // All four are marked Required, force included, although that member has a default.
  static constexpr FieldDesc fields[] = {
      field<&ExportArgs::dest>("dest", Presence::Required),
      field<&ExportArgs::backup_passphrase>("backupPassphrase", Presence::Required),
      field<&ExportArgs::force>("force", Presence::Required),
      field<&ExportArgs::reason>("reason", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct ExportArgs", fields};
};
template <>
struct RecordTraits<ImportArgs> {
  static constexpr FieldDesc fields[] = {
      field<&ImportArgs::src>("src", Presence::Required),
      field<&ImportArgs::backup_passphrase>("backupPassphrase", Presence::Required),
      field<&ImportArgs::on_conflict>("onConflict", Presence::Required),
      field<&ImportArgs::reason>("reason", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct ImportArgs", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::backup {
namespace {

namespace method = tovrik_proto::ipc::method;

core::Task<core::Null> backup_export(ExportArgs args, core::Services& svc) {
  // A path that fails the check ends the call here, before the user is bothered with a presence
  // prompt.
  if (auto dest = core::check_path_arg(args.dest); !dest) co_return std::unexpected(dest.error());
  method::BackupExport request;
  request.dest = std::move(args.dest);
  request.backup_passphrase = std::move(args.backup_passphrase);
  request.force = args.force;
  auto done = co_await export_backup(svc, std::move(request), std::move(args.reason));
  if (!done) co_return std::unexpected(std::move(done.error()));
  co_return core::Null{};
}

core::Task<ImportCounts> backup_import(ImportArgs args, core::Services& svc) {
  if (auto src = core::check_path_arg(args.src); !src) co_return std::unexpected(src.error());
  method::BackupImport request;
  request.src = std::move(args.src);
  request.backup_passphrase = std::move(args.backup_passphrase);
  // The conflict choice travels on as plain text; it is not interpreted on this side.
  request.on_conflict = std::move(args.on_conflict);
  // The result type already matches, so counts and errors pass through untouched; the export has
  // to turn its empty success into Null.
  co_return co_await import_backup(svc, std::move(request), std::move(args.reason));
}

constexpr std::array kCommands = {
    core::command<&backup_export>("backup_export"),
    core::command<&backup_import>("backup_import"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::backup
