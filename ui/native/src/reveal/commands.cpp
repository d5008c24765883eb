/*
 * Exposes revealing to the page as named commands. The field table turns the page's arguments into
 * a record, a thin coroutine reshapes that into RevealArgs, and reveal_secret does the work. The
 * screen capture query is answered at once from a constant.
 */
#include "reveal/commands.hpp"

#include <array>
#include <optional>
#include <string>

#include "reveal/reveal.hpp"

namespace wenvara_ui_lib::reveal {
namespace {
struct RevealSecretArgs {
  std::string name;
  std::string reason;
  bool copy_to_clipboard = false;
  // Read so a malformed value is still refused; nothing here can tell
  // whether the screen is being captured.
  std::optional<bool> acknowledged_screen_capture;
  // Absent and null both read as none, which asks for the secret's own value.
  std::optional<std::string> field;
  std::optional<bool> live_only;
};
}  // namespace
}  // namespace wenvara_ui_lib::reveal

// The record is closed off above so that this specialisation can stand outside its namespace, and
// it must be declared before the command table first uses it.
template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::reveal::RevealSecretArgs> {
  using A = wenvara_ui_lib::reveal::RevealSecretArgs;
  static constexpr FieldDesc fields[] = {
      field<&A::name>("name", Presence::Required),
      field<&A::reason>("reason", Presence::Required),
      field<&A::copy_to_clipboard>("copyToClipboard", Presence::Required),
      field<&A::acknowledged_screen_capture>("acknowledgedScreenCapture", Presence::Optional),
      field<&A::field>("field", Presence::Optional),
      field<&A::live_only>("liveOnly", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct RevealSecretArgs", fields};
};

namespace wenvara_ui_lib::reveal {
namespace {

asio::awaitable<std::expected<RevealResultView, ipc::UiIpcError>> reveal_secret_cmd(
    RevealSecretArgs args, core::Services& svc) {
  // `acknowledged_screen_capture` is dropped here, and a missing `liveOnly` becomes false, so the
  // presence prompt stays possible.
  RevealArgs reveal{.name = std::move(args.name),
                    .reason = std::move(args.reason),
                    .copy_to_clipboard = args.copy_to_clipboard,
                    .field = std::move(args.field),
                    .live_only = args.live_only.value_or(false)};
  co_return co_await reveal_secret(svc, std::move(reveal));
}

// Nothing on this platform tells whether the screen is being captured.
std::expected<std::string, core::TextError> screen_capture_state(core::NoArgs, core::Services&) {
  return "unknown";
}

// The strings are the names the page calls; a handler not listed here cannot be reached through
// commands().
constexpr std::array kCommands = {
    core::command<&reveal_secret_cmd>("reveal_secret"),
    core::command<&screen_capture_state>("screen_capture_state"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::reveal
