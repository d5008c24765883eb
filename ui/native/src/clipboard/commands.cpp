#include "clipboard/commands.hpp"

#include <array>
#include <cstdint>

#include "clipboard/clipboard_host.hpp"

namespace wenvara_ui_lib::clipboard {
namespace {
struct ClearArgs {
  std::int64_t expected_change_count = 0;
};
}  // namespace
}  // namespace wenvara_ui_lib::clipboard

template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::clipboard::ClearArgs> {
  using A = wenvara_ui_lib::clipboard::ClearArgs;
  static constexpr FieldDesc fields[] = {
      field<&A::expected_change_count>("expectedChangeCount", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct ClearArgs", fields};
};

namespace wenvara_ui_lib::clipboard {
namespace {

asio::awaitable<std::expected<core::Null, core::TextError>> clear_clipboard_if_ours(
    ClearArgs args, core::Services& svc) {
  // The clear blocks while it uses the clipboard.
  auto clear = [&svc, token = args.expected_change_count] {
    return clear_if_matches(svc.clipboard, token);
  };
  auto cleared = co_await core::try_blocking(svc.runtime, "clipboard", std::move(clear));
  if (!cleared) co_return std::unexpected(core::TextError{std::move(cleared.error())});
  if (!*cleared) co_return std::unexpected(core::TextError{std::move(cleared->error())});
  co_return core::Null{};
}

constexpr std::array kCommands = {
    core::command<&clear_clipboard_if_ours>("clear_clipboard_if_ours"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::clipboard
