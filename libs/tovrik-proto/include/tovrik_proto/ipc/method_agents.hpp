/*
 * Defines the requests for scrubbing, reveals, approvals, grants and secret reports as plain
 * structs, each paired with a table that maps its members to JSON keys. A filled struct becomes
 * one alternative of Method, and write_method writes its tag under the key "method", then the rows
 * of its table in order. The structs hold values and check nothing. Where there is a role it
 * stands last and starts as Ui, so aggregate initialisation can stop before it. A new request
 * needs a struct, a table and a place in Method.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/caller_role.hpp"

namespace tovrik_proto::ipc::method {

// Requests about coding agents: scrub sessions, reveal requests, template rendering,
// taint checks, approvals and grants, and the strength and breach reports.

struct ScrubRegister {
  // The tag is a static member and has no row in the table, as write_method writes it separately.
  // It must differ from the tag of every other alternative of Method, or the static_assert in
  // TaggedTraits<Method> stops the build.
  static constexpr std::string_view tag = "scrub_register";
  std::string session_id;
  std::vector<std::string> names;
  std::optional<std::string> cwd;
  std::optional<std::string> agent_id;
  CallerRole role = CallerRole::Ui;

  // Names compare in order, so "a","b" and "b","a" are unequal. The static tag takes no part, as
  // only non-static members are compared.
  friend bool operator==(const ScrubRegister&, const ScrubRegister&) = default;
};

// Shares session_id with ScrubRegister but sends no names, so the session id is all that a fetch
// can be matched by.
struct ScrubFetch {
  static constexpr std::string_view tag = "scrub_fetch";
  std::string session_id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const ScrubFetch&, const ScrubFetch&) = default;
};

// Both texts are plain strings, so a reason that was not filled in goes out as an empty string and
// not as null.
struct RequestReveal {
  static constexpr std::string_view tag = "request_reveal";
  std::string name;
  std::string reason;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const RequestReveal&, const RequestReveal&) = default;
};

// A default-built value is already complete and gives
// {"method":"pending_reveal_requests","role":"ui"}.
struct PendingRevealRequests {
  static constexpr std::string_view tag = "pending_reveal_requests";
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const PendingRevealRequests&, const PendingRevealRequests&) = default;
};

// Refers to a reveal request by its id and not by the name that RequestReveal carries, so the
// caller must have the id at hand.
struct RevealRequestDismiss {
  static constexpr std::string_view tag = "reveal_request_dismiss";
  std::string request_id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const RevealRequestDismiss&, const RevealRequestDismiss&) = default;
};

struct RenderTemplate {
  static constexpr std::string_view tag = "render_template";
  std::string template_path;
  std::string dest_path;
  // False is written out just like true, so the message states the choice either way.
  bool gitignore = false;
  std::optional<std::string> session_id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const RenderTemplate&, const RenderTemplate&) = default;
};

// Carries no caller role.
struct TaintCheck {
  // The path goes out as it is held. Nothing here makes it absolute, and unlike ScrubRegister this
  // request has no cwd to send along with it.
  static constexpr std::string_view tag = "taint_check";
  std::string path;

  friend bool operator==(const TaintCheck&, const TaintCheck&) = default;
};

struct PendingApprovals {
  static constexpr std::string_view tag = "pending_approvals";
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const PendingApprovals&, const PendingApprovals&) = default;
};

// Answers one request by its id, whereas Approve names what it approves and needs no request id.
// The default of approve is false, so a value with just the id filled in does not approve.
struct ApprovalDecide {
  static constexpr std::string_view tag = "approval_decide";
  std::string request_id;
  bool approve = false;
  // None is written as null and 0 as the number 0, so the two stay distinct on the wire. The type
  // is unsigned, so a caller must rule out a negative duration before storing it here. The once
  // flag is separate, and setting one does not change the other.
  std::optional<std::uint64_t> ttl_secs;
  bool once = false;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const ApprovalDecide&, const ApprovalDecide&) = default;
};

// Session and duration are both optional. With the name "a" alone it gives
// {"method":"approve","name":"a","session_id":null,"ttl_secs":null,"once":false,"role":"ui"}.
struct Approve {
  static constexpr std::string_view tag = "approve";
  std::string name;
  std::optional<std::string> session_id;
  std::optional<std::uint64_t> ttl_secs;
  bool once = false;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const Approve&, const Approve&) = default;
};

// Name and reason are plain strings and are sent even when empty, while a missing session or
// directory is sent as null.
struct RequestAccess {
  static constexpr std::string_view tag = "request_access";
  std::string name;
  std::string reason;
  std::optional<std::string> session_id;
  std::optional<std::string> cwd;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const RequestAccess&, const RequestAccess&) = default;
};

// The one selector is the session; a list for a single name has to be picked out of the reply by
// the caller.
struct ListGrants {
  static constexpr std::string_view tag = "list_grants";
  std::optional<std::string> session_id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const ListGrants&, const ListGrants&) = default;
};

// The two selectors are independent, and both may be none at once. That gives
// {"method":"release_grants","name":null,"session_id":null,"role":"ui"}, so a caller who means one
// name or session must set it.
struct ReleaseGrants {
  static constexpr std::string_view tag = "release_grants";
  std::optional<std::string> name;
  std::optional<std::string> session_id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const ReleaseGrants&, const ReleaseGrants&) = default;
};

// Has no list of names to narrow it, unlike BreachCheck.
struct SecretStrengthReport {
  static constexpr std::string_view tag = "secret_strength_report";
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretStrengthReport&, const SecretStrengthReport&) = default;
};

// `names` none (written as null) and an empty list (`[]`) are different requests.
struct BreachCheck {
  // The optional around the list keeps three cases apart: none gives null, an empty list gives [],
  // and one name gives ["a"]. A plain vector, or a skip rule on its row in the table, would lose
  // that difference.
  static constexpr std::string_view tag = "breach_check";
  std::optional<std::vector<std::string>> names;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const BreachCheck&, const BreachCheck&) = default;
};

}  // namespace tovrik_proto::ipc::method

namespace tovrik_proto::codec {

template <>
struct RecordTraits<ipc::method::ScrubRegister> {
  using R = ipc::method::ScrubRegister;
  // The rows stand in the order in which the keys are written. None of them has a skip rule,
  // unlike the optional texts of InventoryPatch, so cwd and agent_id appear as null when unset and
  // an empty names list appears as [].
  static constexpr FieldDesc fields[] = {
      field<&R::session_id>("session_id", Presence::Required),
      field<&R::names>("names", Presence::Required),
      field<&R::cwd>("cwd", Presence::Optional),
      field<&R::agent_id>("agent_id", Presence::Optional),
      field<&R::role>("role", Presence::Required),
  };
  // Built from the table above, so it has to be declared after it.
  static constexpr RecordDesc desc{"struct variant Method::ScrubRegister", fields};
};

template <>
struct RecordTraits<ipc::method::ScrubFetch> {
  using R = ipc::method::ScrubFetch;
  static constexpr FieldDesc fields[] = {
      field<&R::session_id>("session_id", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::ScrubFetch", fields};
};

template <>
struct RecordTraits<ipc::method::RequestReveal> {
  using R = ipc::method::RequestReveal;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::reason>("reason", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::RequestReveal", fields};
};

template <>
struct RecordTraits<ipc::method::PendingRevealRequests> {
  using R = ipc::method::PendingRevealRequests;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::PendingRevealRequests", fields};
};

template <>
struct RecordTraits<ipc::method::RevealRequestDismiss> {
  using R = ipc::method::RevealRequestDismiss;
  static constexpr FieldDesc fields[] = {
      field<&R::request_id>("request_id", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::RevealRequestDismiss", fields};
};

template <>
struct RecordTraits<ipc::method::RenderTemplate> {
  using R = ipc::method::RenderTemplate;
  // The key names are given as text next to the member pointers, so renaming a member does not
  // rename its key. A change to the text changes the message the daemon gets.
  static constexpr FieldDesc fields[] = {
      field<&R::template_path>("template_path", Presence::Required),
      field<&R::dest_path>("dest_path", Presence::Required),
      field<&R::gitignore>("gitignore", Presence::Required),
      field<&R::session_id>("session_id", Presence::Optional),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::RenderTemplate", fields};
};

template <>
struct RecordTraits<ipc::method::TaintCheck> {
  using R = ipc::method::TaintCheck;
  // There is no role row because the struct has no such member; the message ends after path.
  static constexpr FieldDesc fields[] = {
      field<&R::path>("path", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::TaintCheck", fields};
};

template <>
struct RecordTraits<ipc::method::PendingApprovals> {
  using R = ipc::method::PendingApprovals;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::PendingApprovals", fields};
};

template <>
struct RecordTraits<ipc::method::ApprovalDecide> {
  using R = ipc::method::ApprovalDecide;
  // A new member of the struct reaches the daemon only once it has a row here; without one the
  // code still builds and the value is silently left out of the message.
  static constexpr FieldDesc fields[] = {
      field<&R::request_id>("request_id", Presence::Required),
      field<&R::approve>("approve", Presence::Required),
      field<&R::ttl_secs>("ttl_secs", Presence::Optional),
      field<&R::once>("once", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::ApprovalDecide", fields};
};

template <>
struct RecordTraits<ipc::method::Approve> {
  using R = ipc::method::Approve;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::session_id>("session_id", Presence::Optional),
      field<&R::ttl_secs>("ttl_secs", Presence::Optional),
      field<&R::once>("once", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::Approve", fields};
};

template <>
struct RecordTraits<ipc::method::RequestAccess> {
  using R = ipc::method::RequestAccess;
  // Presence::Optional does not drop the key: an unset session_id or cwd is still written, as
  // null.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::reason>("reason", Presence::Required),
      field<&R::session_id>("session_id", Presence::Optional),
      field<&R::cwd>("cwd", Presence::Optional),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::RequestAccess", fields};
};

template <>
struct RecordTraits<ipc::method::ListGrants> {
  using R = ipc::method::ListGrants;
  static constexpr FieldDesc fields[] = {
      field<&R::session_id>("session_id", Presence::Optional),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::ListGrants", fields};
};

template <>
struct RecordTraits<ipc::method::ReleaseGrants> {
  using R = ipc::method::ReleaseGrants;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Optional),
      field<&R::session_id>("session_id", Presence::Optional),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::ReleaseGrants", fields};
};

template <>
struct RecordTraits<ipc::method::SecretStrengthReport> {
  using R = ipc::method::SecretStrengthReport;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretStrengthReport", fields};
};

template <>
struct RecordTraits<ipc::method::BreachCheck> {
  using R = ipc::method::BreachCheck;
  // The names row has no skip_if_none or skip_if_empty, which is what keeps null and [] both
  // visible in the message.
  static constexpr FieldDesc fields[] = {
      field<&R::names>("names", Presence::Optional),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::BreachCheck", fields};
};

}  // namespace tovrik_proto::codec
