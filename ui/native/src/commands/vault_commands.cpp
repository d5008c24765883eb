/*
 * Carries the page's vault commands to the daemon and its answers back. A typical handler reads
 * all its arguments, moves them into a request, awaits expect_reply for the one reply type it
 * accepts, and lets answer or answer_null shape the result. Unlocking can also take its passphrase
 * from the keystore, and rotation must first pass a presence check. Passphrases are moved from
 * step to step as SecretString, not copied. Live codes are dropped when a status shows the vault
 * is not unlocked.
 */
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "args/command_args.hpp"
#include "bridge/args.hpp"
#include "bridge/commands.hpp"
#include "ipc/expect_reply.hpp"
#include "ipc/typed_calls.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "otp_live/grants.hpp"
#include "presence/gate.hpp"
#include "tovrik_presence/capability.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"
#include "tovrik_proto/secret_string.hpp"
#include "vault/first_secret_arg.hpp"
#include "vault/lock.hpp"
#include "vault/stored_passphrase.hpp"

namespace wenvara_ui_lib::ipc {

// The daemon's replies go to the page with their own keys, in their own order.
using FirstRunResultView = tovrik_proto::ipc::reply::FirstRunResult;
using RestashResultView = tovrik_proto::ipc::reply::RestashResult;
using UnlockMethodStatusView = tovrik_proto::ipc::reply::UnlockMethodStatus;
using CapabilitiesView = tovrik_proto::ipc::reply::Capabilities;

}  // namespace wenvara_ui_lib::ipc

namespace wenvara_ui_lib::bridge {
namespace {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;
using ipc::UiIpcError;
using keystore::StoredPassphrase;
using tovrik_proto::SecretString;
using tovrik_proto::ipc::Method;

// Sent with the code auto_unlock_unavailable when the page asked for no stored passphrase and
// typed none.
constexpr std::string_view kNoAutoUnlock =
    "no auto-unlock is configured — enter your passphrase below to unlock the vault";
// Sent with the keystore code empty, which tells the page that the read worked but found nothing,
// unlike failed and unavailable.
constexpr std::string_view kNothingStored =
    "no passphrase stored in the OS keystore — enter your passphrase below to unlock";
constexpr std::string_view kNoStoredReason = "no passphrase stored with DPAPI";

// Argument errors reach the page as plain text, while failed below sends a structured error
// object. The page therefore sees two error shapes from the same command.
Reply arg_failed(const ArgError& e) {
  return Reply::error_text(e.text);
}

Reply failed(const UiIpcError& e) {
  return Reply::error(e.page_object());
}

// A call whose accepted reply is the page's result as it is.
template <class T>
Reply answer(const std::expected<T, UiIpcError>& r) {
  return r ? Reply::success(tovrik_proto::codec::to_json(*r)) : failed(r.error());
}

// A call whose accepted reply carries nothing for the page.
template <class T>
Reply answer_null(const std::expected<T, UiIpcError>& r) {
  return r ? Reply::null() : failed(r.error());
}

// The page and the daemon name the same three methods.
tovrik_proto::ipc::UnlockMethod to_daemon(ipc::UnlockMethodArg m) {
  // There is no default case, so a compiler that checks enum switches can point here when a method
  // is added. The return after the switch covers a value outside the named ones and falls back to
  // Interactive, the method that relies on no stored passphrase.
  switch (m) {
    case ipc::UnlockMethodArg::Biometric:
      return tovrik_proto::ipc::UnlockMethod::Biometric;
    case ipc::UnlockMethodArg::Keystore:
      return tovrik_proto::ipc::UnlockMethod::Keystore;
    case ipc::UnlockMethodArg::Interactive:
      return tovrik_proto::ipc::UnlockMethod::Interactive;
  }
  return tovrik_proto::ipc::UnlockMethod::Interactive;
}

// Takes the passphrase by value so that the coroutine frame owns it; a reference could dangle once
// the caller's object is gone while this is suspended.
asio::awaitable<Reply> send_unlock(SecretString passphrase) {
  Method request = method::Unlock{std::move(passphrase)};
  co_return answer_null(co_await ipc::expect_reply<reply::Ok>(std::move(request)));
}

asio::awaitable<Reply> vault_status(const Invocation&) {
  // The status call yields a plain view instead of an expected, so this command has no error reply
  // of its own. Whatever went wrong has to be told by the view, which is sent even when it says
  // the vault is not unlocked.
  ipc::VaultStatusView view = co_await ipc::status();
  // Locked, outdated or gone: no live code may outlive that.
  if (!view.unlocked) otp_live::clear();
  co_return Reply::success(tovrik_proto::codec::to_json(view));
}

asio::awaitable<Reply> vault_unlock(const Invocation& inv) {
  // Holds an optional inside an expected: the outer layer says whether the argument was well
  // formed, the inner one whether the page gave it at all. Both arguments are read before either
  // path is chosen, so a malformed passphrase is refused even when the stored one would be used.
  auto typed = optional_arg<SecretString>(inv, "passphrase");
  if (!typed) co_return arg_failed(typed.error());
  auto use_stored = required_arg<bool>(inv, "useTouchid");
  if (!use_stored) co_return arg_failed(use_stored.error());

  if (*use_stored) {
    typed->reset();  // only the stored passphrase is sent
    // The read can end in four ways: the task itself fails (failed), a passphrase is found and
    // sent, the keystore gives a reason why it could not be read (unavailable), or nothing is
    // stored (empty). Only the second contacts the daemon.
    auto read = co_await keystore::keystore_read_task();
    if (!read) {
      co_return failed(UiIpcError::Keystore{"failed", "keystore task panicked: " + read.error()});
    }
    // The pointer refers into the read result, which lives in this frame until the unlock has been
    // answered, so the passphrase can be moved out of it.
    if (auto* found = std::get_if<StoredPassphrase::Found>(&read->value)) {
      co_return co_await send_unlock(std::move(found->passphrase));
    }
    if (auto* why = std::get_if<StoredPassphrase::Failed>(&read->value)) {
      co_return failed(UiIpcError::Keystore{"unavailable", std::move(why->reason)});
    }
    co_return failed(UiIpcError::Keystore{"empty", std::string(kNothingStored)});
  }
  // A missing passphrase and an empty typed one are treated alike and are turned away here,
  // without a request to the daemon.
  if (!*typed || (*typed)->empty()) {
    co_return failed(UiIpcError::Daemon{"auto_unlock_unavailable", std::string(kNoAutoUnlock)});
  }
  co_return co_await send_unlock(std::move(**typed));
}

asio::awaitable<Reply> vault_lock(const Invocation&) {
  auto locked = co_await vault::lock_now();
  co_return locked ? Reply::null() : failed(locked.error());
}

asio::awaitable<Reply> first_run_commit(const Invocation& inv) {
  auto passphrase = required_arg<SecretString>(inv, "passphrase");
  if (!passphrase) co_return arg_failed(passphrase.error());
  auto unlock_method = required_arg<ipc::UnlockMethodArg>(inv, "unlockMethod");
  if (!unlock_method) co_return arg_failed(unlock_method.error());
  // The first secret is the last argument read; a failure in any of the three returns before a
  // request exists, so the daemon never sees half a first run.
  auto first_secret = optional_arg<ipc::FirstSecretArg>(inv, "firstSecret");
  if (!first_secret) co_return arg_failed(first_secret.error());

  method::FirstRunCommit m;
  m.passphrase = std::move(*passphrase);
  m.unlock_method = to_daemon(*unlock_method);
  // The first star opens the expected, the second the optional. When the page gave no first
  // secret, the request's field keeps its default.
  if (*first_secret) m.first_secret = ipc::to_first_secret(std::move(**first_secret));
  Method request = std::move(m);
  co_return answer(co_await ipc::expect_reply<ipc::FirstRunResultView>(std::move(request)));
}

asio::awaitable<Reply> capabilities(const Invocation&) {
  Method request = method::Capabilities{};
  co_return answer(co_await ipc::expect_reply<ipc::CapabilitiesView>(std::move(request)));
}

asio::awaitable<Reply> unlock_method_status(const Invocation&) {
  Method request = method::UnlockMethodStatus{};
  co_return answer(co_await ipc::expect_reply<ipc::UnlockMethodStatusView>(std::move(request)));
}

asio::awaitable<Reply> restash_keychain(const Invocation& inv) {
  auto passphrase = required_arg<SecretString>(inv, "passphrase");
  if (!passphrase) co_return arg_failed(passphrase.error());
  auto unlock_method = required_arg<ipc::UnlockMethodArg>(inv, "unlockMethod");
  if (!unlock_method) co_return arg_failed(unlock_method.error());

  method::RestashKeychain m;
  m.passphrase = std::move(*passphrase);
  m.unlock_method = to_daemon(*unlock_method);
  Method request = std::move(m);
  co_return answer(co_await ipc::expect_reply<ipc::RestashResultView>(std::move(request)));
}

// Differs from restash_keychain in that the page supplies no passphrase: the request names only
// the unlock method.
asio::awaitable<Reply> try_auto_restash(const Invocation& inv) {
  auto unlock_method = required_arg<ipc::UnlockMethodArg>(inv, "unlockMethod");
  if (!unlock_method) co_return arg_failed(unlock_method.error());

  method::TryAutoRestash m;
  m.unlock_method = to_daemon(*unlock_method);
  Method request = std::move(m);
  co_return answer(co_await ipc::expect_reply<ipc::RestashResultView>(std::move(request)));
}

asio::awaitable<Reply> rotate_passphrase(const Invocation& inv) {
  // Both arguments are checked before the presence prompt, so the user is not asked to confirm a
  // call that would then be refused.
  auto new_passphrase = required_arg<SecretString>(inv, "newPassphrase");
  if (!new_passphrase) co_return arg_failed(new_passphrase.error());
  auto reason = required_arg<std::string>(inv, "reason");
  if (!reason) co_return arg_failed(reason.error());

  // The reason goes to the prompt only, never to the daemon.
  auto present = co_await require_biometric(std::move(*reason));
  // This return keeps the rotation behind the prompt: the request is built only after the check
  // has succeeded. Moving the send above it would rotate without consent.
  if (!present) co_return failed(present.error());

  method::RotatePassphrase m;
  m.new_passphrase = std::move(*new_passphrase);
  Method request = std::move(m);
  co_return answer_null(co_await ipc::expect_reply<reply::Ok>(std::move(request)));
}

asio::awaitable<Reply> biometrics_capability(const Invocation&) {
  tovrik_presence::PresenceCapability capability;  // unavailable, kind "none"
  // Availability here means that the probe found a stored passphrase; a reason is filled in only
  // when it did not.
  if (co_await keystore::keystore_probe_task()) {
    capability.available = true;
  } else {
    capability.reason = std::string(kNoStoredReason);
  }
  co_return Reply::success(tovrik_proto::codec::to_json(capability));
}

// Its errors are plain texts, not page error objects.
asio::awaitable<Reply> authenticate_with_touchid(const Invocation& inv) {
  auto reason = required_arg<std::string>(inv, "reason");
  if (!reason) co_return arg_failed(reason.error());
  auto task = co_await presence_check_task(std::move(*reason));
  // The first test catches a check task that failed to run, the second a check that ran and ended
  // in an error. Only past both does the double star reach the value.
  if (!task) co_return Reply::error_text(task.error());
  if (!*task) co_return Reply::error_text(task->error());
  co_return Reply::success(tovrik_proto::codec::to_json(**task));
}

// Names are the strings the page calls by, so renaming one breaks its callers. Every handler here
// is a coroutine and so sits in the async slot.
constexpr std::array kVaultCommands = {
    CommandEntry{.name = "vault_status", .async = &vault_status},
    CommandEntry{.name = "vault_unlock", .async = &vault_unlock},
    CommandEntry{.name = "vault_lock", .async = &vault_lock},
    CommandEntry{.name = "first_run_commit", .async = &first_run_commit},
    CommandEntry{.name = "capabilities", .async = &capabilities},
    CommandEntry{.name = "unlock_method_status", .async = &unlock_method_status},
    CommandEntry{.name = "restash_keychain", .async = &restash_keychain},
    CommandEntry{.name = "try_auto_restash", .async = &try_auto_restash},
    CommandEntry{.name = "rotate_passphrase", .async = &rotate_passphrase},
    CommandEntry{.name = "biometrics_capability", .async = &biometrics_capability},
    CommandEntry{.name = "authenticate_with_touchid", .async = &authenticate_with_touchid},
};

}  // namespace

std::span<const CommandEntry> vault_commands() {
  return kVaultCommands;
}

}  // namespace wenvara_ui_lib::bridge
