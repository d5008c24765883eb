/*
 * Gives the replies about agents and secret checks a typed form and describes each to the record
 * codec. A reply struct carries a fixed `tag` for its kind, and the matching specialization in the
 * second half lists its members with their keys. The lists hold element records that this header
 * uses but does not define, so a change to an element changes the reply without an edit here. A
 * default-built reply has empty lists, zero counts and false flags. Equality compares lists in
 * order, so the same elements in another order make an unequal reply.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/reply_records.hpp"

namespace tovrik_proto::ipc::reply {

// Replies about coding agents: scrub sets, approvals, reveal requests and
// grants, rendered templates and taint, and the strength and breach reports.

struct StrengthReport {
  static constexpr std::string_view tag = "strength_report";
  // Kept apart from the length of `entries`, and nothing here makes them agree: a report of 40
  // checked with 3 entries can be expressed. Read this member for the total, not the list size.
  std::uint64_t checked = 0;  // a count
  std::vector<StrengthEntry> entries;
  friend bool operator==(const StrengthReport&, const StrengthReport&) = default;
};

struct ScrubSet {
  static constexpr std::string_view tag = "scrub_set";
  std::vector<ScrubValue> values;
  friend bool operator==(const ScrubSet&, const ScrubSet&) = default;
};

struct PendingApprovals {
  static constexpr std::string_view tag = "pending_approvals";
  std::vector<PendingApprovalInfo> requests;
  friend bool operator==(const PendingApprovals&, const PendingApprovals&) = default;
};

// Names its list `requests`, just as `PendingApprovals` does, but with another element type; the
// tag is what tells the two replies apart.
struct PendingRevealRequests {
  static constexpr std::string_view tag = "pending_reveal_requests";
  std::vector<PendingRevealInfo> requests;
  friend bool operator==(const PendingRevealRequests&, const PendingRevealRequests&) = default;
};

struct Grants {
  static constexpr std::string_view tag = "grants";
  std::vector<GrantInfo> grants;
  friend bool operator==(const Grants&, const Grants&) = default;
};

struct Rendered {
  static constexpr std::string_view tag = "rendered";
  std::string dest_path;
  // Held as plain strings, not as `SecretString`, so this is no place for secret values.
  std::vector<std::string> secrets_used;
  bool gitignored = false;
  friend bool operator==(const Rendered&, const Rendered&) = default;
};

struct TaintStatus {
  static constexpr std::string_view tag = "taint_status";
  // Set separately from `names`. The struct can hold `true` with an empty list, so a reader should
  // test this flag and not infer it from the list.
  bool tainted = false;
  std::vector<std::string> names;
  friend bool operator==(const TaintStatus&, const TaintStatus&) = default;
};

struct BreachReport {
  static constexpr std::string_view tag = "breach_report";
  std::vector<BreachFinding> results;
  // Counted apart from `results`: an empty list with `failed` at 3 is a different report from an
  // empty list with 0.
  std::uint32_t failed = 0;
  friend bool operator==(const BreachReport&, const BreachReport&) = default;
};

}  // namespace tovrik_proto::ipc::reply

namespace tovrik_proto::codec {

template <>
struct RecordTraits<ipc::reply::StrengthReport> {
  using R = ipc::reply::StrengthReport;
  // `checked` is the only member here listed with a codec of its own, `CountCodec`; dropping that
  // argument would put the count through the default for a 64-bit integer.
  static constexpr FieldDesc fields[] = {
      field<&R::checked, CountCodec>("checked", Presence::Required),
      field<&R::entries>("entries", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::StrengthReport", fields};
};

template <>
struct RecordTraits<ipc::reply::ScrubSet> {
  using R = ipc::reply::ScrubSet;
  static constexpr FieldDesc fields[] = {
      field<&R::values>("values", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::ScrubSet", fields};
};

template <>
struct RecordTraits<ipc::reply::PendingApprovals> {
  using R = ipc::reply::PendingApprovals;
  static constexpr FieldDesc fields[] = {
      field<&R::requests>("requests", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PendingApprovals", fields};
};

template <>
struct RecordTraits<ipc::reply::PendingRevealRequests> {
  using R = ipc::reply::PendingRevealRequests;
  static constexpr FieldDesc fields[] = {
      field<&R::requests>("requests", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PendingRevealRequests", fields};
};

// The key `grants` is spelled like this reply's tag, but they are two separate strings, and
// changing one leaves the other as it was.
template <>
struct RecordTraits<ipc::reply::Grants> {
  using R = ipc::reply::Grants;
  static constexpr FieldDesc fields[] = {
      field<&R::grants>("grants", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Grants", fields};
};

template <>
struct RecordTraits<ipc::reply::Rendered> {
  using R = ipc::reply::Rendered;
  static constexpr FieldDesc fields[] = {
      field<&R::dest_path>("dest_path", Presence::Required),
      field<&R::secrets_used>("secrets_used", Presence::Required),
      field<&R::gitignored>("gitignored", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Rendered", fields};
};

template <>
struct RecordTraits<ipc::reply::TaintStatus> {
  using R = ipc::reply::TaintStatus;
  static constexpr FieldDesc fields[] = {
      field<&R::tainted>("tainted", Presence::Required),
      field<&R::names>("names", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::TaintStatus", fields};
};

// `failed` is marked `Defaulted`, unlike the other members in this header, which are marked
// `Required`. Its starting value in the struct is 0.
template <>
struct RecordTraits<ipc::reply::BreachReport> {
  using R = ipc::reply::BreachReport;
  static constexpr FieldDesc fields[] = {
      field<&R::results>("results", Presence::Required),
      field<&R::failed>("failed", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BreachReport", fields};
};

}  // namespace tovrik_proto::codec
