/*
 * Turns the page's pairing and sync calls into daemon requests. Each command is a small struct
 * without state, given to core::relay as a template argument: it names the argument record and the
 * reply kind, builds the request from the arguments, and says what of the reply goes back to the
 * page. The two commands that take a relay address also carry a check for it. The namespace is
 * left and opened again in the middle because the codec traits must be specialized in the codec's
 * own namespace, after the records and before the command table uses them.
 */
#include "sync/commands.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/relay.hpp"
#include "sync/relay_url.hpp"
#include "tovrik_proto/ipc/method_sync.hpp"
#include "tovrik_proto/ipc/reply_sync.hpp"
#include "tovrik_proto/ipc/reply_vault.hpp"
#include "tovrik_proto/secret_string.hpp"
#include "tovrik_proto/text/white_space.hpp"

namespace wenvara_ui_lib::sync {
namespace {
using tovrik_proto::SecretString;
struct PairInitStartArgs {
  std::string relay_url;
  std::string session_id;
  bool force = false;
};
struct PairInitFinishArgs {
  std::string pair_session;
  SecretString peer_msg_b64;
};
struct PairAcceptStartArgs {
  SecretString pairing_code;
  bool force = false;
};
struct PairAcceptFinishArgs {
  std::string pair_session;
  SecretString peer_msg_b64;
  SecretString sealed_handoff_b64;
};
// A missing text and a set clear flag are separate inputs, and nothing here rules out a text given
// together with its clear flag.
struct ConfigureArgs {
  std::optional<std::string> relay_url;
  bool clear_relay_url = false;
  std::optional<SecretString> bearer_token;
  bool clear_bearer_token = false;
};
}  // namespace
}  // namespace wenvara_ui_lib::sync

namespace tovrik_proto::codec {
using namespace wenvara_ui_lib::sync;
// Ties each member to the key the page uses: relay_url here is relayUrl there. Changing a key in
// one of these lists changes what the page has to send, while renaming a member does not.
template <>
struct RecordTraits<PairInitStartArgs> {
  using R = PairInitStartArgs;
  static constexpr FieldDesc fields[] = {
      field<&R::relay_url>("relayUrl", Presence::Required),
      field<&R::session_id>("sessionId", Presence::Required),
      field<&R::force>("force", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct PairInitStartArgs", fields};
};
template <>
struct RecordTraits<PairInitFinishArgs> {
  using R = PairInitFinishArgs;
  static constexpr FieldDesc fields[] = {
      field<&R::pair_session>("pairSession", Presence::Required),
      field<&R::peer_msg_b64>("peerMsgB64", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct PairInitFinishArgs", fields};
};
template <>
struct RecordTraits<PairAcceptStartArgs> {
  using R = PairAcceptStartArgs;
  static constexpr FieldDesc fields[] = {
      field<&R::pairing_code>("pairingCode", Presence::Required),
      field<&R::force>("force", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct PairAcceptStartArgs", fields};
};
template <>
struct RecordTraits<PairAcceptFinishArgs> {
  using R = PairAcceptFinishArgs;
  static constexpr FieldDesc fields[] = {
      field<&R::pair_session>("pairSession", Presence::Required),
      field<&R::peer_msg_b64>("peerMsgB64", Presence::Required),
      field<&R::sealed_handoff_b64>("sealedHandoffB64", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct PairAcceptFinishArgs", fields};
};
template <>
struct RecordTraits<ConfigureArgs> {
  using R = ConfigureArgs;
  // Only the two texts may be left out; both flags have to be given, even when they are false.
  static constexpr FieldDesc fields[] = {
      field<&R::relay_url>("relayUrl", Presence::Optional),
      field<&R::clear_relay_url>("clearRelayUrl", Presence::Required),
      field<&R::bearer_token>("bearerToken", Presence::Optional),
      field<&R::clear_bearer_token>("clearBearerToken", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct ConfigureArgs", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::sync {
namespace {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;
using core::NoArgs;
using core::Null;

// The two overloads let trimmed read a plain and a secret text in the same way. The view points
// into the argument, so it must not be kept longer than that text.
std::string_view text_view(const std::string& s) {
  return s;
}
std::string_view text_view(const SecretString& s) {
  return s.view();
}

// White space at either end removed; a blank text is no text.
template <class Text>
std::optional<Text> trimmed(const std::optional<Text>& text) {
  if (!text) return std::nullopt;
  const std::string_view kept = tovrik_proto::text::trim_white_space(text_view(*text));
  if (kept.empty()) return std::nullopt;
  // A new text is built from the view and the argument stays as it was, so check and request can
  // both trim the same value. " abc " gives "abc", and three blanks give nullopt.
  return Text(kept);
}

// For commands whose reply goes to the page as it came. It offers no Kind alias to the structs
// deriving from it, so they name the reply type a second time, and the two must stay the same.
template <class Kind>
struct Whole {
  static Kind result(Kind&& k) { return std::move(k); }
};
// For commands where success is all there is to tell: the reply is dropped and the page gets null.
// Kind is inherited from here, so these commands do not name it again.
struct OkReply {
  using Kind = reply::Ok;
  static Null result(Kind&&) { return {}; }
};

// The pairing values go out exactly as the page sent them; only the relay
// address is checked first.
struct PairInitStart : Whole<reply::PairInitStarted> {
  using Args = PairInitStartArgs;
  using Kind = reply::PairInitStarted;
  // Has to run before request, which moves the address out of the same record.
  static std::expected<void, ipc::UiIpcError> check(const Args& a) {
    return check_relay_url(a.relay_url);
  }
  static method::PairInitStart request(Args&& a) {
    // C++ wants designated initializers in the order the members are declared, so these lines
    // follow the request type and not the argument record.
    return {.relay_url = std::move(a.relay_url),
            .session_id = std::move(a.session_id),
            .force = a.force};
  }
};
struct PairInitFinish : Whole<reply::PairInitFinished> {
  using Args = PairInitFinishArgs;
  using Kind = reply::PairInitFinished;
  static method::PairInitFinish request(Args&& a) {
    return {.pair_session = std::move(a.pair_session), .peer_msg_b64 = std::move(a.peer_msg_b64)};
  }
};
struct PairAcceptStart : Whole<reply::PairAcceptStarted> {
  using Args = PairAcceptStartArgs;
  using Kind = reply::PairAcceptStarted;
  static method::PairAcceptStart request(Args&& a) {
    return {.pairing_code = std::move(a.pairing_code), .force = a.force};
  }
};
struct PairAcceptFinish : Whole<reply::PairAcceptFinished> {
  using Args = PairAcceptFinishArgs;
  using Kind = reply::PairAcceptFinished;
  static method::PairAcceptFinish request(Args&& a) {
    return {.pair_session = std::move(a.pair_session),
            .peer_msg_b64 = std::move(a.peer_msg_b64),
            .sealed_handoff_b64 = std::move(a.sealed_handoff_b64)};
  }
};

struct SyncStatus : Whole<reply::SyncStatus> {
  using Args = NoArgs;
  using Kind = reply::SyncStatus;
  static method::SyncStatus request(Args&&) { return {}; }
};
// The two texts are trimmed and a blank one sent as null; the clear flags go
// as the page set them, whatever the texts hold.
struct SyncConfigure : OkReply {
  using Args = ConfigureArgs;
  static std::expected<void, ipc::UiIpcError> check(const Args& a) {
    // Trimmed just as request does it, so the text checked is the text sent. Untrimmed, a blank at
    // either end would be refused, since check_relay_url allows no white space at all.
    const auto url = trimmed(a.relay_url);
    // A missing or blank address goes out as null, so there is nothing to check, and a call that
    // changes only the token or a flag still passes.
    if (!url) return {};
    return check_relay_url(*url);
  }
  static method::SyncConfigure request(Args&& a) {
    return {.relay_url = trimmed(a.relay_url),
            .clear_relay_url = a.clear_relay_url,
            .bearer_token = trimmed(a.bearer_token),
            .clear_bearer_token = a.clear_bearer_token};
  }
};
struct SyncNow : Whole<reply::SyncReport> {
  using Args = NoArgs;
  using Kind = reply::SyncReport;
  static method::SyncNow request(Args&&) { return {}; }
};
struct SyncForget : OkReply {
  using Args = NoArgs;
  static method::SyncForget request(Args&&) { return {}; }
};

// A new command needs an argument record with its traits, a struct like those above and an entry
// here; the array takes its size from the entries.
constexpr std::array kCommands = {
    core::command<&core::relay<PairInitStart>>("pair_init_start"),
    core::command<&core::relay<PairInitFinish>>("pair_init_finish"),
    core::command<&core::relay<PairAcceptStart>>("pair_accept_start"),
    core::command<&core::relay<PairAcceptFinish>>("pair_accept_finish"),
    core::command<&core::relay<SyncStatus>>("sync_status"),
    core::command<&core::relay<SyncConfigure>>("sync_configure"),
    core::command<&core::relay<SyncNow>>("sync_now"),
    core::command<&core::relay<SyncForget>>("sync_forget"),
};

}  // namespace

// The array has static storage, so the span stays valid for as long as the program runs.
std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::sync
