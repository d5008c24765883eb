#include <array>
#include <cstdint>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "bridge/args.hpp"
#include "bridge/commands.hpp"
#include "bridge/runtime.hpp"
#include "clipboard/clipboard_host.hpp"
#include "otp_live/grants.hpp"
#include "reveal/reveal.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace wenvara_ui_lib::bridge {
namespace {

Reply arg_failed(const ArgError& e) {
  return Reply::error_text(e.text);
}

std::expected<reveal::RevealArgs, ArgError> reveal_args(const Invocation& inv) {
  auto name = required_arg<std::string>(inv, "name");
  if (!name) return std::unexpected(name.error());
  auto reason = required_arg<std::string>(inv, "reason");
  if (!reason) return std::unexpected(reason.error());
  auto copy = required_arg<bool>(inv, "copyToClipboard");
  if (!copy) return std::unexpected(copy.error());
  // Read so a malformed value is still refused; nothing here can tell
  // whether the screen is being captured.
  auto acknowledged = optional_arg<bool>(inv, "acknowledgedScreenCapture");
  if (!acknowledged) return std::unexpected(acknowledged.error());
  auto field = optional_arg<std::string>(inv, "field");
  if (!field) return std::unexpected(field.error());
  auto live_only = optional_arg<bool>(inv, "liveOnly");
  if (!live_only) return std::unexpected(live_only.error());
  return reveal::RevealArgs{.name = std::move(*name),
                            .reason = std::move(*reason),
                            .copy_to_clipboard = *copy,
                            .field = std::move(*field),
                            .live_only = live_only->value_or(false)};
}

asio::awaitable<Reply> reveal_secret(const Invocation& inv) {
  auto args = reveal_args(inv);
  if (!args) co_return arg_failed(args.error());
  auto result = co_await reveal::reveal_secret(std::move(*args));
  if (!result) co_return Reply::error(result.error().page_object());
  // The result of a display reveal carries the value: it stays in wiping
  // storage up to the reply, whose text the bridge keeps as a plain string.
  tovrik_proto::SecretString json;
  tovrik_proto::json::Writer writer(json);
  tovrik_proto::codec::write(writer, *result);
  co_return Reply::success(std::string(json.view()));
}

asio::awaitable<Reply> clear_clipboard_if_ours(const Invocation& inv) {
  auto token = required_arg<std::int64_t>(inv, "expectedChangeCount");
  if (!token) co_return arg_failed(token.error());
  std::string failure;
  try {
    // clipboard_clear_task: the clear blocks while it uses the clipboard.
    auto cleared = co_await run_blocking([t = *token] { return clipboard::clear_if_matches(t); });
    if (cleared) co_return Reply::null();
    co_return Reply::error_text(cleared.error());
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown failure";
  }
  co_return Reply::error_text(fmt::format("clipboard task panicked: {}", failure));
}

Reply otp_live_stop(const Invocation&) {
  otp_live::clear();
  return Reply::null();
}

// Nothing on this platform tells whether the screen is being captured.
Reply screen_capture_state(const Invocation&) {
  return Reply::success(R"("unknown")");
}

constexpr std::array kRevealCommands = {
    CommandEntry{.name = "reveal_secret", .async = &reveal_secret},
    CommandEntry{.name = "clear_clipboard_if_ours", .async = &clear_clipboard_if_ours},
    CommandEntry{.name = "otp_live_stop", .sync = &otp_live_stop},
    CommandEntry{.name = "screen_capture_state", .sync = &screen_capture_state},
};

}  // namespace

std::span<const CommandEntry> reveal_commands() {
  return kRevealCommands;
}

}  // namespace wenvara_ui_lib::bridge
