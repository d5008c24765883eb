/*
 * Reveals a secret or one of its fields after a presence prompt, or without one while a
 * one-time-code field has a live window. The order is fixed: settle the window, find a grant or
 * prompt, ask the daemon, decode, update the grants, then hand out the value or copy it. Grants in
 * `svc.grants` are shared between calls, so each path that casts doubt on one removes it before
 * returning.
 */
#include "reveal/reveal.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <utility>
#include <variant>

#include <fmt/format.h>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "clipboard/copy.hpp"
#include "ipc/call.hpp"
#include "ipc/typed_calls.hpp"
#include "otp_live/grants.hpp"
#include "presence/gate.hpp"
#include "settings/user_config.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/text/base64.hpp"
#include "tovrik_proto/text/utf8.hpp"

namespace wenvara_ui_lib::reveal {
namespace {

using ipc::UiIpcError;
using Outcome = std::expected<RevealResultView, UiIpcError>;

// Upper bound on the configured window: a setting of 900 gives 600 seconds, one of 120 stays 120.
constexpr std::uint32_t kMaxLiveWindowSecs = 600;

UiIpcError daemon_error(std::string code, std::string message) {
  return UiIpcError::Daemon{std::move(code), std::move(message)};
}

// Singles out the one daemon code that makes reveal_secret drop all grants instead of just one.
bool is_locked(const UiIpcError& e) {
  const auto* d = std::get_if<UiIpcError::Daemon>(&e.variant());
  return d != nullptr && d->code == "locked";
}

// Name and kind must match on the same entry, so a field that kept its name but changed its kind
// no longer counts.
bool is_totp_field(const tovrik_proto::SecretMeta& secret, const std::string& field) {
  return std::ranges::any_of(secret.fields, [&](const tovrik_proto::SecretFieldMeta& f) {
    return f.name == field && f.kind == tovrik_proto::FieldKind::Totp;
  });
}

// The time left on the live window of (name, field), once the daemon confirms
// the field is still a one-time code; otherwise the grant goes.
asio::awaitable<std::optional<otp_live::Clock::duration>> live_time_left(core::Services& svc,
                                                                         const std::string& name,
                                                                         const std::string& field) {
  // `name` and `field` are references held across the await below; the caller awaits this
  // directly, so its arguments outlive them. A copy of the name goes to the daemon because revoke
  // still needs the original.
  const auto left = svc.grants.remaining(name, field);
  if (!left) co_return std::nullopt;
  std::string described_name = name;
  auto described = co_await ipc::describe(svc.daemon, std::move(described_name));
  // A failed describe is treated like a changed field: the grant goes and the caller falls back to
  // the prompt.
  if (described && is_totp_field(described->secret, field)) co_return left;
  svc.grants.revoke(name, field);
  co_return std::nullopt;
}

// Carries the checked value together with the code's timing, which reveal_secret uses to tell a
// one-time code from a plain field.
struct Revealed {
  tovrik_proto::SecretString value;
  std::optional<std::uint32_t> totp_period;
  std::optional<std::uint64_t> totp_expires_at;
};

// The daemon's answer as plaintext: Base64 decoded, UTF-8 checked.
std::expected<Revealed, UiIpcError> plaintext(
    std::expected<tovrik_proto::ipc::ResponseBody, UiIpcError> reply) {
  if (!reply) return std::unexpected(std::move(reply.error()));
  auto* resolved = std::get_if<tovrik_proto::ipc::reply::Resolved>(&*reply);
  // A successful reply of another kind is an error too, not an empty value.
  if (resolved == nullptr) return std::unexpected(UiIpcError::UnexpectedResponse{});
  auto decoded = tovrik_proto::text::decode_base64(resolved->value_b64.view());
  if (!decoded) return std::unexpected(daemon_error("bad_base64", std::move(decoded.error())));
  // `decoded` wipes itself on every path out of here.
  if (auto utf8 = tovrik_proto::text::check_utf8(decoded->view()); !utf8) {
    return std::unexpected(daemon_error("non_utf8_secret", std::move(utf8.error())));
  }
  return Revealed{std::move(*decoded), resolved->totp_period, resolved->totp_expires_at};
}

// Fractions are cut off, so 59.9 s gives 59. The duration must not be negative, or the unsigned
// cast would wrap to a huge number.
std::uint64_t whole_seconds(otp_live::Clock::duration d) {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
}

}  // namespace

asio::awaitable<Outcome> reveal_secret(core::Services& svc, RevealArgs args) {
  const settings::UserConfig config = settings::load();
  const std::uint32_t window_secs = std::min(config.otp_live_window_secs, kMaxLiveWindowSecs);
  // A window of zero turns the feature off: existing grants for all secrets go, and the tests on
  // `window_secs` below keep new ones from being looked up or made.
  if (window_secs == 0) svc.grants.clear();

  std::optional<otp_live::Clock::duration> live;
  if (args.field && window_secs != 0) live = co_await live_time_left(svc, args.name, *args.field);

  if (!live) {
    // A live-only request fails here, before any prompt can appear.
    if (args.live_only) {
      co_return std::unexpected(daemon_error(
          "otp_live_expired", "the live code window has closed; reveal it again with Touch ID"));
    }
    std::string reason = std::move(args.reason);
    if (auto gate = co_await presence::require_biometric(svc, std::move(reason)); !gate) {
      co_return std::unexpected(std::move(gate.error()));
    }
  }

  // Name and field are copied, not moved, since the grant updates after the reply still need them.
  tovrik_proto::ipc::Method request = tovrik_proto::ipc::method::Reveal{
      .name = args.name,
      .role = tovrik_proto::ipc::CallerRole::Ui,
      .purpose = args.copy_to_clipboard ? tovrik_proto::ipc::RevealPurpose::Clipboard
                                        : tovrik_proto::ipc::RevealPurpose::Display,
      .field = args.field,
  };
  auto revealed = plaintext(co_await ipc::call(svc.daemon, std::move(request)));
  if (!revealed) {
    // A locked daemon ends every window. Another failure ends only the one this call relied on;
    // `live` is set only when `args.field` is, so the dereference holds.
    if (is_locked(revealed.error())) {
      svc.grants.clear();
    } else if (live) {
      svc.grants.revoke(args.name, *args.field);
    }
    co_return std::unexpected(std::move(revealed.error()));
  }

  RevealResultView result{.totp_period = revealed->totp_period,
                          .totp_expires_at = revealed->totp_expires_at};
  if (args.field) {
    // No period means the field is not a one-time code. If only a grant let the call through, the
    // value is withheld; after a prompt it is returned as a plain field without a window.
    if (!revealed->totp_period) {
      if (live) {
        svc.grants.revoke(args.name, *args.field);
        co_return std::unexpected(
            daemon_error("otp_live_expired",
                         "this field is no longer a one-time code; reveal it again with Touch ID"));
      }
    } else if (live) {
      // A live re-reveal never moves the end of its window.
      result.otp_live_until = otp_live::expires_at_unix(svc.wall_clock(), whole_seconds(*live));
    } else if (window_secs != 0) {
      // Reached only after a successful prompt and reply, so a window starts from a confirmed
      // presence and never from another window.
      svc.grants.grant(args.name, *args.field, std::chrono::seconds(window_secs));
      result.otp_live_until = otp_live::expires_at_unix(svc.wall_clock(), window_secs);
    }
  }

  // A copied value stays out of the result: the page gets only the change count. The reference
  // remains valid across the await because `revealed` lives in the coroutine frame.
  if (args.copy_to_clipboard) {
    const tovrik_proto::SecretString& value = revealed->value;
    auto token = co_await clipboard::copy_secret(svc, value);
    if (!token) co_return std::unexpected(daemon_error("clipboard_write_failed", token.error()));
    result.clipboard_change_count = *token;
  } else {
    result.value = std::move(revealed->value);
  }
  co_return result;
}

}  // namespace wenvara_ui_lib::reveal
