#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::ipc {

// Element records of the daemon's reply lists. The daemon makes them; the
// program reads them, and passes grants, approvals, reveal requests, strength
// entries and breach findings on to the page with every key written (null for
// none). Texts and timestamps are carried as received.

enum class StrengthBucket : std::uint8_t { Weak, Fair, Strong };

enum class BrowserMatchKind : std::uint8_t { Exact, Subdomain, None };

// Also the element type of the `fields` of the `browser_fill` request.
enum class BrowserField : std::uint8_t { Username, Password, Otp };

// One entry of an agent session's scrub set. Read only.
struct ScrubValue {
  std::string name;
  SecretString value_b64;

  friend bool operator==(const ScrubValue&, const ScrubValue&) = default;
};

// An agent's request that the user be shown a secret; `id` dismisses it.
struct PendingRevealInfo {
  std::string id;
  std::string name;
  std::string reason;
  std::string requested_at;

  friend bool operator==(const PendingRevealInfo&, const PendingRevealInfo&) = default;
};

// An agent's request to use a secret, waiting for the user; `id` decides it.
struct PendingApprovalInfo {
  std::string id;
  std::string name;
  std::optional<std::string> session_id;
  std::optional<std::string> cwd;
  std::optional<std::string> reason;
  std::string requested_at;

  friend bool operator==(const PendingApprovalInfo&, const PendingApprovalInfo&) = default;
};

// A live grant of access for agents.
struct GrantInfo {
  std::string name;
  bool session_scoped = false;
  std::uint64_t expires_in_secs = 0;
  std::optional<std::uint32_t> remaining_uses;  // none: no limit on uses

  friend bool operator==(const GrantInfo&, const GrantInfo&) = default;
};

// One rated value of the strength report; `field` none is the secret's own value.
struct StrengthEntry {
  std::string name;
  std::optional<std::string> field;
  StrengthBucket bucket = StrengthBucket::Weak;
  std::uint32_t entropy_bits = 0;
  std::optional<std::string> reuse_group;
  std::uint32_t length = 0;

  friend bool operator==(const StrengthEntry&, const StrengthEntry&) = default;
};

// One looked-up value of the breach check; `field` none is the secret's own value.
struct BreachFinding {
  std::string name;
  std::optional<std::string> field;
  std::uint64_t pwned_count = 0;

  friend bool operator==(const BreachFinding&, const BreachFinding&) = default;
};

// A secret offered for a web origin. Read only.
struct BrowserCandidate {
  std::string name;
  std::optional<std::string> purpose;
  SecretKind kind = SecretKind::ApiKey;
  bool has_username = false;
  bool has_password = false;
  bool has_otp = false;
  BrowserMatchKind match_kind = BrowserMatchKind::Exact;

  friend bool operator==(const BrowserCandidate&, const BrowserCandidate&) = default;
};

// One value to fill into a form field; the value is never decoded. Read only.
struct BrowserFillValue {
  BrowserField field = BrowserField::Username;
  SecretString value_b64;

  friend bool operator==(const BrowserFillValue&, const BrowserFillValue&) = default;
};

// A pending request to fill a secret into a browser tab. Read only.
struct BrowserFillRequestInfo {
  std::string request_id;
  std::string name;
  std::optional<std::int64_t> tab_id;
  std::optional<std::string> reason;
  std::string created_at;

  friend bool operator==(const BrowserFillRequestInfo&, const BrowserFillRequestInfo&) = default;
};

}  // namespace tovrik_proto::ipc

namespace tovrik_proto::codec {

template <>
struct EnumTraits<ipc::StrengthBucket> {
  static constexpr std::array<std::string_view, 3> names = {"weak", "fair", "strong"};
};

template <>
struct EnumTraits<ipc::BrowserMatchKind> {
  static constexpr std::array<std::string_view, 3> names = {"exact", "subdomain", "none"};
};

template <>
struct EnumTraits<ipc::BrowserField> {
  static constexpr std::array<std::string_view, 3> names = {"username", "password", "otp"};
};

template <>
struct RecordTraits<ipc::ScrubValue> {
  using R = ipc::ScrubValue;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::value_b64>("value_b64", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct ScrubValue", fields};
};

template <>
struct RecordTraits<ipc::PendingRevealInfo> {
  using R = ipc::PendingRevealInfo;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::name>("name", Presence::Required),
      field<&R::reason>("reason", Presence::Required),
      field<&R::requested_at>("requested_at", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct PendingRevealInfo", fields};
};

// `reason` may be cut off in the array form, but `requested_at` after it may
// not, so a short array always fails at position 5.
template <>
struct RecordTraits<ipc::PendingApprovalInfo> {
  using R = ipc::PendingApprovalInfo;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::name>("name", Presence::Required),
      field<&R::session_id>("session_id", Presence::Optional),
      field<&R::cwd>("cwd", Presence::Optional),
      field<&R::reason>("reason", Presence::Defaulted),
      field<&R::requested_at>("requested_at", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct PendingApprovalInfo", fields};
};

template <>
struct RecordTraits<ipc::GrantInfo> {
  using R = ipc::GrantInfo;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::session_scoped>("session_scoped", Presence::Required),
      field<&R::expires_in_secs>("expires_in_secs", Presence::Required),
      field<&R::remaining_uses>("remaining_uses", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct GrantInfo", fields};
};

template <>
struct RecordTraits<ipc::StrengthEntry> {
  using R = ipc::StrengthEntry;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::field>("field", Presence::Defaulted),
      field<&R::bucket>("bucket", Presence::Required),
      field<&R::entropy_bits>("entropy_bits", Presence::Required),
      field<&R::reuse_group>("reuse_group", Presence::Defaulted),
      field<&R::length>("length", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct StrengthEntry", fields};
};

template <>
struct RecordTraits<ipc::BreachFinding> {
  using R = ipc::BreachFinding;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::field>("field", Presence::Defaulted),
      field<&R::pwned_count>("pwned_count", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct BreachFinding", fields};
};

// Only `purpose` may be cut off, and `kind` follows it: an array of one or
// two elements fails at position 2.
template <>
struct RecordTraits<ipc::BrowserCandidate> {
  using R = ipc::BrowserCandidate;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::purpose>("purpose", Presence::Defaulted),
      field<&R::kind>("kind", Presence::Required),
      field<&R::has_username>("has_username", Presence::Required),
      field<&R::has_password>("has_password", Presence::Required),
      field<&R::has_otp>("has_otp", Presence::Required),
      field<&R::match_kind>("match_kind", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct BrowserCandidate", fields};
};

template <>
struct RecordTraits<ipc::BrowserFillValue> {
  using R = ipc::BrowserFillValue;
  static constexpr FieldDesc fields[] = {
      field<&R::field>("field", Presence::Required),
      field<&R::value_b64>("value_b64", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct BrowserFillValue", fields};
};

// `tab_id` and `reason` may be cut off, `created_at` after them may not: an
// array of two to four elements fails at position 4.
template <>
struct RecordTraits<ipc::BrowserFillRequestInfo> {
  using R = ipc::BrowserFillRequestInfo;
  static constexpr FieldDesc fields[] = {
      field<&R::request_id>("request_id", Presence::Required),
      field<&R::name>("name", Presence::Required),
      field<&R::tab_id>("tab_id", Presence::Defaulted),
      field<&R::reason>("reason", Presence::Defaulted),
      field<&R::created_at>("created_at", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct BrowserFillRequestInfo", fields};
};

}  // namespace tovrik_proto::codec
