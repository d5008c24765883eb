/*
 * Passes the page's approval, reveal-request and grant commands on to the daemon and hands back
 * the replies. Each command is a small struct given to core::relay as a template argument: Args is
 * what the page sends, Kind the reply expected, `request` builds the daemon method from the first
 * and `result` takes from the second what the page receives. Commands that list something return
 * the list from the reply, and those that change something return Null. No state is kept here
 * between calls.
 */
#include "approvals/commands.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/relay.hpp"
#include "tovrik_proto/ipc/method_agents.hpp"
#include "tovrik_proto/ipc/reply_agents.hpp"
#include "tovrik_proto/ipc/reply_vault.hpp"

namespace wenvara_ui_lib::approvals {
namespace {
// The false values are only initial ones: the traits below mark `approve` and `once` as required,
// so a page that leaves one out does not silently get false.
struct DecideArgs {
  std::string request_id;
  bool approve = false;
  std::optional<std::uint64_t> ttl_secs;
  bool once = false;
};
struct RequestIdArgs {
  std::string request_id;
};
// A name the page leaves out stays none and is sent that way, not as an empty string.
struct ReleaseArgs {
  std::optional<std::string> name;
};
}  // namespace
}  // namespace wenvara_ui_lib::approvals

namespace tovrik_proto::codec {
using namespace wenvara_ui_lib::approvals;
template <>
struct RecordTraits<DecideArgs> {
  // The keys are in camel case, as the page spells them, while the members are not; renaming a
  // member leaves the page's format alone, but changing a string here breaks it.
  static constexpr FieldDesc fields[] = {
      field<&DecideArgs::request_id>("requestId", Presence::Required),
      field<&DecideArgs::approve>("approve", Presence::Required),
      field<&DecideArgs::ttl_secs>("ttlSecs", Presence::Optional),
      field<&DecideArgs::once>("once", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct DecideArgs", fields};
};
template <>
struct RecordTraits<RequestIdArgs> {
  static constexpr FieldDesc fields[] = {
      field<&RequestIdArgs::request_id>("requestId", Presence::Required)};
  static constexpr RecordDesc desc{"struct RequestIdArgs", fields};
};
template <>
struct RecordTraits<ReleaseArgs> {
  static constexpr FieldDesc fields[] = {field<&ReleaseArgs::name>("name", Presence::Optional)};
  static constexpr RecordDesc desc{"struct ReleaseArgs", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::approvals {
namespace {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;
using core::NoArgs;
using core::Null;

// Taking reply::Ok by type means that a command whose Kind is changed to a reply with data stops
// compiling here instead of losing that data.
Null no_result(reply::Ok&&) {
  return {};
}

// Every value goes to the daemon as the page sent it.
struct PendingApprovals {
  using Args = NoArgs;
  using Kind = reply::PendingApprovals;
  static method::PendingApprovals request(Args&&) { return {}; }
  // The `auto` return type makes this a value, so the list is moved out of the reply and does not
  // refer to it afterwards.
  static auto result(Kind&& k) { return std::move(k.requests); }
};
struct ApprovalDecide {
  using Args = DecideArgs;
  using Kind = reply::Ok;
  static method::ApprovalDecide request(Args&& a) {
    // Designated initializers must follow the order in which the method's members are declared.
    return {.request_id = std::move(a.request_id),
            .approve = a.approve,
            .ttl_secs = a.ttl_secs,
            .once = a.once};
  }
  static Null result(Kind&& k) { return no_result(std::move(k)); }
};
struct PendingRevealRequests {
  using Args = NoArgs;
  using Kind = reply::PendingRevealRequests;
  static method::PendingRevealRequests request(Args&&) { return {}; }
  static auto result(Kind&& k) { return std::move(k.requests); }
};
struct RevealRequestDismiss {
  using Args = RequestIdArgs;
  using Kind = reply::Ok;
  static method::RevealRequestDismiss request(Args&& a) {
    return {.request_id = std::move(a.request_id)};
  }
  static Null result(Kind&& k) { return no_result(std::move(k)); }
};
struct ListGrants {
  using Args = NoArgs;
  using Kind = reply::Grants;
  // The page has no argument for a session, so the session id is always none here, as it is in
  // ReleaseGrants.
  static method::ListGrants request(Args&&) { return {.session_id = std::nullopt}; }
  static auto result(Kind&& k) { return std::move(k.grants); }
};
struct ReleaseGrants {
  using Args = ReleaseArgs;
  using Kind = reply::Ok;
  static method::ReleaseGrants request(Args&& a) {
    return {.name = std::move(a.name), .session_id = std::nullopt};
  }
  static Null result(Kind&& k) { return no_result(std::move(k)); }
};

// std::array deduces its element type and length from this list, so a new command needs only a
// line of its own.
constexpr std::array kCommands = {
    core::command<&core::relay<PendingApprovals>>("pending_approvals"),
    core::command<&core::relay<ApprovalDecide>>("approval_decide"),
    core::command<&core::relay<PendingRevealRequests>>("pending_reveal_requests"),
    core::command<&core::relay<RevealRequestDismiss>>("reveal_request_dismiss"),
    core::command<&core::relay<ListGrants>>("list_grants"),
    core::command<&core::relay<ReleaseGrants>>("release_grants"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::approvals
