/*
 * Lets the page copy a sensitive text and later clear the clipboard if that text is still there.
 * The two commands are linked by a token: a copy returns it as its change count, and a clear names
 * the write it is meant for. Both wait for the clipboard work as coroutines, and a failure comes
 * back as an error result.
 */
#include "clipboard/commands.hpp"

#include <array>
#include <cstdint>

#include "clipboard/clipboard_host.hpp"
#include "clipboard/copy.hpp"

namespace wenvara_ui_lib::clipboard {
namespace {
struct ClearArgs {
  // Tokens start at 1 and wrap back to 1, so the default 0 matches no write.
  std::int64_t expected_change_count = 0;
};
struct CopyArgs {
  tovrik_proto::SecretString text;  // a passphrase the page made, never a vault value
};
struct CopyResult {
  std::int64_t clipboard_change_count = 0;
};
}  // namespace
}  // namespace wenvara_ui_lib::clipboard

template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::clipboard::CopyArgs> {
  using A = wenvara_ui_lib::clipboard::CopyArgs;
  static constexpr FieldDesc fields[] = {field<&A::text>("text", Presence::Required)};
  static constexpr RecordDesc desc{"struct CopyArgs", fields};
};
template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::clipboard::CopyResult> {
  using R = wenvara_ui_lib::clipboard::CopyResult;
  static constexpr FieldDesc fields[] = {
      field<&R::clipboard_change_count>("clipboard_change_count", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct CopyResult", fields};
};

template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::clipboard::ClearArgs> {
  using A = wenvara_ui_lib::clipboard::ClearArgs;
  // The page's key is camelCase here but snake_case in `CopyResult`; the strings are the wire
  // names and must stay as the page uses them.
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
    // A stale token is no error: with 4 given and 5 on record, the clipboard is left alone and the
    // page still gets `Null`. The job borrows `svc`, which must outlive it.
    return clear_if_matches(svc.clipboard, token);
  };
  auto cleared = co_await core::try_blocking(svc.runtime, "clipboard", std::move(clear));
  // The outer error means the job itself failed, the inner one that the clipboard refused the
  // clear; the page gets plain text for both.
  if (!cleared) co_return std::unexpected(core::TextError{std::move(cleared.error())});
  if (!*cleared) co_return std::unexpected(core::TextError{std::move(cleared->error())});
  co_return core::Null{};
}

// A text the page made (a generated passphrase) goes the way of a copied
// value: marked for clipboard managers, recorded and cleared after a while.
asio::awaitable<std::expected<CopyResult, ipc::UiIpcError>> copy_sensitive_text(
    CopyArgs args, core::Services& svc) {
  auto token = co_await copy_secret(svc, args.text);
  // Wiped only after the await, since the copy works from this text, and before the check, so a
  // failed copy wipes it too.
  args.text.clear();
  if (!token) {
    co_return std::unexpected(ipc::UiIpcError::Daemon{"clipboard_write_failed", token.error()});
  }
  co_return CopyResult{*token};
}

constexpr std::array kCommands = {
    core::command<&clear_clipboard_if_ours>("clear_clipboard_if_ours"),
    core::command<&copy_sensitive_text>("copy_sensitive_text"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::clipboard
