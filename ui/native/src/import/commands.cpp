/*
 * Gives the page the import commands: preview a file, commit a plan for it, and shred it. Each
 * handler takes its arguments as a record, checks the path before anything else, and then hands
 * over to the function that does the work. A commit depends on an earlier preview of the same
 * file, so the page has to call them in that order.
 */
#include "import/commands.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/path_arg.hpp"
#include "import/commit.hpp"
#include "import/preview.hpp"
#include "import/shred.hpp"

namespace wenvara_ui_lib::import {
namespace {

struct PreviewArgs {
  std::string path;
  std::optional<std::string> format;
};
// `expected_count` is compared with the number of items found when the file is read again, and the
// plan's rows name those items by index.
struct CommitArgs {
  std::string path;
  std::string format;
  std::uint64_t expected_count = 0;
  std::vector<PlanRow> plan;
};
struct ShredArgs {
  std::string path;
};

}  // namespace
}  // namespace wenvara_ui_lib::import

namespace tovrik_proto::codec {
using wenvara_ui_lib::import::PreviewArgs;
// The argument structs sit in an unnamed namespace, which can still be named from here within the
// same source file. Their descriptions must come before kCommands uses the handlers.
template <>
struct RecordTraits<PreviewArgs> {
  static constexpr FieldDesc fields[] = {
      field<&PreviewArgs::path>("path", Presence::Required),
      field<&PreviewArgs::format>("format", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct PreviewArgs", fields};
};
using wenvara_ui_lib::import::CommitArgs;
template <>
struct RecordTraits<CommitArgs> {
  // "expectedCount" is the page's spelling and differs from the member's name; the string is what
  // has to match the page.
  static constexpr FieldDesc fields[] = {
      field<&CommitArgs::path>("path", Presence::Required),
      field<&CommitArgs::format>("format", Presence::Required),
      field<&CommitArgs::expected_count>("expectedCount", Presence::Required),
      field<&CommitArgs::plan>("plan", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct CommitArgs", fields};
};
using wenvara_ui_lib::import::ShredArgs;
template <>
struct RecordTraits<ShredArgs> {
  static constexpr FieldDesc fields[] = {
      field<&ShredArgs::path>("path", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct ShredArgs", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::import {
namespace {

asio::awaitable<std::expected<ImportPreview, ipc::UiIpcError>> import_preview(PreviewArgs args,
                                                                              core::Services& svc) {
  // The check comes before the move, as `args.path` is empty or unspecified afterwards.
  if (auto path = core::check_path_arg(args.path); !path) co_return std::unexpected(path.error());
  co_return co_await preview(svc, std::move(args.path), std::move(args.format));
}

asio::awaitable<std::expected<CommitResult, ipc::UiIpcError>> import_commit(CommitArgs args,
                                                                            core::Services& svc) {
  // Unlike a preview, a commit needs a format: commit refuses one that names none.
  if (auto path = core::check_path_arg(args.path); !path) co_return std::unexpected(path.error());
  co_return co_await commit(svc, std::move(args.path), std::move(args.format), args.expected_count,
                            std::move(args.plan));
}

// Success carries no value, so only a failure tells the page more.
asio::awaitable<std::expected<core::Null, ipc::UiIpcError>> import_shred_file(ShredArgs args,
                                                                              core::Services& svc) {
  if (auto path = core::check_path_arg(args.path); !path) co_return std::unexpected(path.error());
  co_return co_await shred(svc, std::move(args.path));
}

constexpr std::array kCommands = {
    core::command<&import_preview>("import_preview"),
    core::command<&import_commit>("import_commit"),
    core::command<&import_shred_file>("import_shred_file"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::import
