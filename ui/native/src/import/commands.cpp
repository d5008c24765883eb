#include "import/commands.hpp"

#include <array>
#include <optional>
#include <string>

#include "import/preview.hpp"

namespace wenvara_ui_lib::import {
namespace {

struct PreviewArgs {
  std::string path;
  std::optional<std::string> format;
};

}  // namespace
}  // namespace wenvara_ui_lib::import

namespace tovrik_proto::codec {
using wenvara_ui_lib::import::PreviewArgs;
template <>
struct RecordTraits<PreviewArgs> {
  static constexpr FieldDesc fields[] = {
      field<&PreviewArgs::path>("path", Presence::Required),
      field<&PreviewArgs::format>("format", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct PreviewArgs", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::import {
namespace {

asio::awaitable<std::expected<ImportPreview, ipc::UiIpcError>> import_preview(PreviewArgs args,
                                                                              core::Services& svc) {
  co_return co_await preview(svc, std::move(args.path), std::move(args.format));
}

constexpr std::array kCommands = {
    core::command<&import_preview>("import_preview"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::import
