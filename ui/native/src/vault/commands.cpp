/*
 * Serves the page's vault calls: unlocking and locking, first run, the stored passphrase, changing
 * the passphrase and the presence check. Most handlers take the decoded arguments and the shared
 * Services, build one daemon request and await the reply they expect, passing an error on to the
 * page. Some go to the keystore or the presence gate, before the daemon or instead of it.
 * Passphrases are moved from step to step, not copied. The status call also changes shared state,
 * as it clears the grants when the vault is not unlocked.
 */
#include "vault/commands.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "ipc/expect_reply.hpp"
#include "ipc/typed_calls.hpp"
#include "presence/gate.hpp"
#include "tovrik_presence/capability.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"
#include "tovrik_proto/secret_string.hpp"
#include "vault/first_secret.hpp"
#include "vault/lock.hpp"
#include "vault/stored_passphrase.hpp"

namespace wenvara_ui_lib::vault {
namespace {

using tovrik_proto::SecretString;
using tovrik_proto::ipc::UnlockMethod;

// use_touchid picks the source of the passphrase: when it is set, a passphrase given along with it
// is ignored.
struct UnlockArgs {
  std::optional<SecretString> passphrase;
  bool use_touchid = false;
};
// The default of unlock_method only gives the field a value before decoding; the key is required,
// so the page has to choose.
struct FirstRunArgs {
  SecretString passphrase;
  UnlockMethod unlock_method = UnlockMethod::Interactive;
  std::optional<FirstSecretArg> first_secret;
};
struct RestashArgs {
  SecretString passphrase;
  UnlockMethod unlock_method = UnlockMethod::Interactive;
};
// Carries no passphrase, unlike RestashArgs, because try_auto_restash sends only the method.
struct UnlockMethodArgs {
  UnlockMethod unlock_method = UnlockMethod::Interactive;
};
struct RotateArgs {
  SecretString new_passphrase;
  std::string reason;  // for the presence prompt only; never sent
};
struct ReasonArgs {
  std::string reason;
};

}  // namespace
}  // namespace wenvara_ui_lib::vault

namespace tovrik_proto::codec {
using namespace wenvara_ui_lib::vault;
// The specializations in this block give the page's spelling of each key, such as useTouchid for
// use_touchid. They stand before the handlers so that the command table finds them when it is
// built.
template <>
struct RecordTraits<UnlockArgs> {
  static constexpr FieldDesc fields[] = {
      field<&UnlockArgs::passphrase>("passphrase", Presence::Optional),
      field<&UnlockArgs::use_touchid>("useTouchid", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct UnlockArgs", fields};
};
template <>
struct RecordTraits<FirstRunArgs> {
  static constexpr FieldDesc fields[] = {
      field<&FirstRunArgs::passphrase>("passphrase", Presence::Required),
      field<&FirstRunArgs::unlock_method>("unlockMethod", Presence::Required),
      field<&FirstRunArgs::first_secret>("firstSecret", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct FirstRunArgs", fields};
};
template <>
struct RecordTraits<RestashArgs> {
  static constexpr FieldDesc fields[] = {
      field<&RestashArgs::passphrase>("passphrase", Presence::Required),
      field<&RestashArgs::unlock_method>("unlockMethod", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct RestashArgs", fields};
};
template <>
struct RecordTraits<UnlockMethodArgs> {
  static constexpr FieldDesc fields[] = {
      field<&UnlockMethodArgs::unlock_method>("unlockMethod", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct UnlockMethodArgs", fields};
};
template <>
struct RecordTraits<RotateArgs> {
  static constexpr FieldDesc fields[] = {
      field<&RotateArgs::new_passphrase>("newPassphrase", Presence::Required),
      field<&RotateArgs::reason>("reason", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct RotateArgs", fields};
};
template <>
struct RecordTraits<ReasonArgs> {
  static constexpr FieldDesc fields[] = {field<&ReasonArgs::reason>("reason", Presence::Required)};
  static constexpr RecordDesc desc{"struct ReasonArgs", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::vault {
namespace {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;
using core::Null;
using core::Services;
using core::Task;
using ipc::UiIpcError;

// The first two texts become messages of unlock errors; the third is the reason given when
// biometrics are not available.
constexpr std::string_view kNoAutoUnlock =
    "no auto-unlock is configured — enter your passphrase below to unlock the vault";
constexpr std::string_view kNothingStored =
    "no passphrase stored in the OS keystore — enter your passphrase below to unlock";
constexpr std::string_view kNoStoredReason = "no passphrase stored with DPAPI";

// A call whose accepted reply carries nothing for the page.
template <class T>
std::expected<Null, UiIpcError> to_null(std::expected<T, UiIpcError> r) {
  if (!r) return std::unexpected(std::move(r.error()));
  return Null{};
}

// Both ways of unlocking end here. The passphrase is taken by value, so the coroutine owns it
// while it waits for the daemon.
Task<Null> send_unlock(Services& svc, SecretString passphrase) {
  method::Unlock request{std::move(passphrase)};
  co_return to_null(co_await ipc::expect_reply<reply::Ok>(svc.daemon, std::move(request)));
}

Task<ipc::VaultStatusView> vault_status(core::NoArgs, Services& svc) {
  // This gives a view and not an expected, so there is no error branch: the unlocked flag alone
  // decides whether the grants are kept.
  ipc::VaultStatusView view = co_await ipc::status(svc.daemon);
  // Locked, outdated or gone: no live code may outlive that.
  if (!view.unlocked) svc.grants.clear();
  co_return view;
}

Task<Null> vault_unlock(UnlockArgs args, Services& svc) {
  if (args.use_touchid) {
    args.passphrase.reset();  // only the stored passphrase is sent
    // Besides a found passphrase there are three ways to end, each with its own keystore code:
    // "failed" when the read itself did not work, "unavailable" when it came back with a reason,
    // and "empty" for what remains. In none of them is the daemon asked.
    auto read = co_await keystore_read_task(svc);
    if (!read) co_return std::unexpected(UiIpcError::Keystore{"failed", std::move(read.error())});
    if (auto* found = std::get_if<StoredPassphrase::Found>(&read->value)) {
      co_return co_await send_unlock(svc, std::move(found->passphrase));
    }
    if (auto* why = std::get_if<StoredPassphrase::Failed>(&read->value)) {
      co_return std::unexpected(UiIpcError::Keystore{"unavailable", std::move(why->reason)});
    }
    co_return std::unexpected(UiIpcError::Keystore{"empty", std::string(kNothingStored)});
  }
  // A missing and an empty passphrase count as the same, and the page gets a daemon error made
  // here without a request being sent.
  if (!args.passphrase || args.passphrase->empty()) {
    co_return std::unexpected(
        UiIpcError::Daemon{"auto_unlock_unavailable", std::string(kNoAutoUnlock)});
  }
  // The test above has ruled out an empty optional, so it can be dereferenced.
  co_return co_await send_unlock(svc, std::move(*args.passphrase));
}

Task<Null> vault_lock(core::NoArgs, Services& svc) {
  auto locked = co_await lock_now(svc);
  // Only a failure is passed on; what lock_now gives on success is not shown to the page.
  if (!locked) co_return std::unexpected(std::move(locked.error()));
  co_return Null{};
}

// The daemon's replies go to the page with their own keys, in their own order.
Task<reply::FirstRunResult> first_run_commit(FirstRunArgs args, Services& svc) {
  method::FirstRunCommit m;
  m.passphrase = std::move(args.passphrase);
  m.unlock_method = args.unlock_method;
  // Without a first secret the request's field keeps its default.
  if (args.first_secret) m.first_secret = to_first_secret(std::move(*args.first_secret));
  co_return co_await ipc::expect_reply<reply::FirstRunResult>(svc.daemon, std::move(m));
}

Task<reply::Capabilities> capabilities(core::NoArgs, Services& svc) {
  co_return co_await ipc::expect_reply<reply::Capabilities>(svc.daemon, method::Capabilities{});
}

Task<reply::UnlockMethodStatus> unlock_method_status(core::NoArgs, Services& svc) {
  co_return co_await ipc::expect_reply<reply::UnlockMethodStatus>(svc.daemon,
                                                                  method::UnlockMethodStatus{});
}

// Sends the passphrase the page supplied, while try_auto_restash sends none; both give the page
// the same kind of reply.
Task<reply::RestashResult> restash_keychain(RestashArgs args, Services& svc) {
  method::RestashKeychain m;
  m.passphrase = std::move(args.passphrase);
  m.unlock_method = args.unlock_method;
  co_return co_await ipc::expect_reply<reply::RestashResult>(svc.daemon, std::move(m));
}

Task<reply::RestashResult> try_auto_restash(UnlockMethodArgs args, Services& svc) {
  method::TryAutoRestash m;
  m.unlock_method = args.unlock_method;
  co_return co_await ipc::expect_reply<reply::RestashResult>(svc.daemon, std::move(m));
}

Task<Null> rotate_passphrase(RotateArgs args, Services& svc) {
  // The reason goes to the prompt only, never to the daemon.
  auto present = co_await presence::require_biometric(svc, std::move(args.reason));
  // A refused or failed prompt ends the call here, before the request is built, so the new
  // passphrase does not reach the daemon.
  if (!present) co_return std::unexpected(std::move(present.error()));
  method::RotatePassphrase m;
  m.new_passphrase = std::move(args.new_passphrase);
  co_return to_null(co_await ipc::expect_reply<reply::Ok>(svc.daemon, std::move(m)));
}

Task<tovrik_presence::PresenceCapability> biometrics_capability(core::NoArgs, Services& svc) {
  tovrik_presence::PresenceCapability capability;  // unavailable, kind "none"
  // The answer rests on the keystore probe alone. A reason is set only when the probe says no, and
  // the kind keeps its default in both cases.
  if (co_await keystore_probe_task(svc)) {
    capability.available = true;
  } else {
    capability.reason = std::string(kNoStoredReason);
  }
  co_return capability;
}

// Its errors are plain texts, not page error objects.
asio::awaitable<std::expected<bool, core::TextError>> authenticate_with_touchid(ReasonArgs args,
                                                                                Services& svc) {
  // Two results are nested here: the outer one tells whether the task ran, the inner one whether
  // the check reached a verdict. Both errors become plain texts. A verdict of false is not an
  // error and reaches the page as false.
  auto task = co_await presence::presence_check_task(svc, std::move(args.reason));
  if (!task) co_return std::unexpected(core::TextError{std::move(task.error())});
  if (!*task) co_return std::unexpected(core::TextError{std::move(task->error())});
  co_return **task;
}

// Ties the name the page calls to its handler. The handler's signature fixes the argument record
// to decode and the reply to encode, so a new entry needs codec traits for both.
constexpr std::array kCommands = {
    core::command<&vault_status>("vault_status"),
    core::command<&vault_unlock>("vault_unlock"),
    core::command<&vault_lock>("vault_lock"),
    core::command<&first_run_commit>("first_run_commit"),
    core::command<&capabilities>("capabilities"),
    core::command<&unlock_method_status>("unlock_method_status"),
    core::command<&restash_keychain>("restash_keychain"),
    core::command<&try_auto_restash>("try_auto_restash"),
    core::command<&rotate_passphrase>("rotate_passphrase"),
    core::command<&biometrics_capability>("biometrics_capability"),
    core::command<&authenticate_with_touchid>("authenticate_with_touchid"),
};

}  // namespace

// The span points at a constant with static storage, so callers may keep it.
std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::vault
