/*
 * Holds the replies meant for the browser companion and their descriptions for the record codec.
 * Each struct has a fixed `tag`, and the traits below map its members to keys and mark how each
 * may be present. Members marked `Required` carry the core of a reply, while `Defaulted` is used
 * for one of the candidate lists and for the optional texts. Times are carried as text and are
 * neither parsed nor compared with a clock here.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/reply_records.hpp"

namespace tovrik_proto::ipc::reply {

// Replies to the browser companion.

struct BrowserCandidates {
  static constexpr std::string_view tag = "browser_candidates";
  // The three lists are filled by the sender. The struct does not keep a candidate from standing
  // in more than one of them, nor does it sort them.
  std::vector<BrowserCandidate> exact;
  std::vector<BrowserCandidate> related;
  std::vector<BrowserCandidate> others;
  friend bool operator==(const BrowserCandidates&, const BrowserCandidates&) = default;
};

struct BrowserFillValues {
  static constexpr std::string_view tag = "browser_fill_values";
  std::vector<BrowserFillValue> values;
  // One expiry for the whole reply, not one for each value; `nullopt` when none is given.
  std::optional<std::string> otp_expires_at;
  friend bool operator==(const BrowserFillValues&, const BrowserFillValues&) = default;
};

struct BrowserSaved {
  static constexpr std::string_view tag = "browser_saved";
  std::string name;
  friend bool operator==(const BrowserSaved&, const BrowserSaved&) = default;
};

struct BrowserTaint {
  static constexpr std::string_view tag = "browser_taint";
  // The two flags are independent, so all four combinations can be expressed; both start as false.
  bool dom = false;
  bool network = false;
  // Absence is `nullopt`, which differs from an empty string; the flags above do not force this or
  // the expiry to be set.
  std::optional<std::string> origin;
  std::optional<std::string> expires_at;
  friend bool operator==(const BrowserTaint&, const BrowserTaint&) = default;
};

// Returns just an identifier, whereas `BrowserRequests` returns a list of full request records.
struct BrowserFillRequested {
  static constexpr std::string_view tag = "browser_fill_requested";
  std::string request_id;
  friend bool operator==(const BrowserFillRequested&, const BrowserFillRequested&) = default;
};

struct BrowserRequests {
  static constexpr std::string_view tag = "browser_requests";
  std::vector<BrowserFillRequestInfo> requests;
  friend bool operator==(const BrowserRequests&, const BrowserRequests&) = default;
};

}  // namespace tovrik_proto::ipc::reply

namespace tovrik_proto::codec {

template <>
struct RecordTraits<ipc::reply::BrowserCandidates> {
  using R = ipc::reply::BrowserCandidates;
  // `others` is marked `Defaulted` while the first two lists are `Required`, so a sender cannot
  // treat the three alike. In the struct it starts as an empty list.
  static constexpr FieldDesc fields[] = {
      field<&R::exact>("exact", Presence::Required),
      field<&R::related>("related", Presence::Required),
      field<&R::others>("others", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BrowserCandidates", fields};
};

template <>
struct RecordTraits<ipc::reply::BrowserFillValues> {
  using R = ipc::reply::BrowserFillValues;
  // The optional expiry is marked `Defaulted`, not `Optional` as the optional members of the vault
  // and sync requests are. The two marks are distinct, so do not swap them for tidiness.
  static constexpr FieldDesc fields[] = {
      field<&R::values>("values", Presence::Required),
      field<&R::otp_expires_at>("otp_expires_at", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BrowserFillValues", fields};
};

template <>
struct RecordTraits<ipc::reply::BrowserSaved> {
  using R = ipc::reply::BrowserSaved;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BrowserSaved", fields};
};

// Both flags are marked `Required`, so a report without taint still lists them as false; the
// origin and the expiry are marked `Defaulted`.
template <>
struct RecordTraits<ipc::reply::BrowserTaint> {
  using R = ipc::reply::BrowserTaint;
  static constexpr FieldDesc fields[] = {
      field<&R::dom>("dom", Presence::Required),
      field<&R::network>("network", Presence::Required),
      field<&R::origin>("origin", Presence::Defaulted),
      field<&R::expires_at>("expires_at", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BrowserTaint", fields};
};

template <>
struct RecordTraits<ipc::reply::BrowserFillRequested> {
  using R = ipc::reply::BrowserFillRequested;
  static constexpr FieldDesc fields[] = {
      field<&R::request_id>("request_id", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BrowserFillRequested", fields};
};

template <>
struct RecordTraits<ipc::reply::BrowserRequests> {
  using R = ipc::reply::BrowserRequests;
  static constexpr FieldDesc fields[] = {
      field<&R::requests>("requests", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BrowserRequests", fields};
};

}  // namespace tovrik_proto::codec
