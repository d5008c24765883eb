/*
 * Holds the payloads of six daemon replies, each a plain struct paired with a RecordTraits
 * specialisation that describes it to the codec. The `kind` of a reply, sent as a struct's `tag`
 * or as its index in ResponseBody, selects the alternative; the field table then binds each key to
 * a member and says whether it may be missing. Table order is also the element order when a record
 * arrives as an array, so it has to match the daemon's, while the order of the struct members is
 * free.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/secret_meta.hpp"
#include "tovrik_proto/secret_stats.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::ipc::reply {

// Replies that list, describe, reveal, capture and purge secrets.

struct List {
  // Must differ from the tag of every other kind: ResponseBody asserts at compile time that its
  // names are distinct.
  static constexpr std::string_view tag = "list";
  std::vector<SecretMeta> secrets;
  friend bool operator==(const List&, const List&) = default;
};

struct Describe {
  static constexpr std::string_view tag = "describe";
  SecretMeta secret;
  SecretStats stats;  // the empty statistics when absent
  friend bool operator==(const Describe&, const Describe&) = default;
};

// A revealed value; the one-time-code fields only for codes.
struct Resolved {
  static constexpr std::string_view tag = "resolved";
  SecretString value_b64;
  std::optional<std::uint32_t> totp_period;
  std::optional<std::uint64_t> totp_expires_at;
  friend bool operator==(const Resolved&, const Resolved&) = default;
};

struct SecretHistory {
  static constexpr std::string_view tag = "secret_history";
  std::string name;
  std::vector<SecretHistoryEntry> entries;
  friend bool operator==(const SecretHistory&, const SecretHistory&) = default;
};

struct Captured {
  static constexpr std::string_view tag = "captured";
  std::string name;
  std::uint64_t bytes = 0;  // a count
  friend bool operator==(const Captured&, const Captured&) = default;
};

// The token confirms one purge; it is held in wiping storage like a value.
struct PurgeToken {
  static constexpr std::string_view tag = "purge_token";
  SecretString token;
  // Kept as text, unlike the expiry in Resolved, which is a number.
  std::string expires_at;
  friend bool operator==(const PurgeToken&, const PurgeToken&) = default;
};

}  // namespace tovrik_proto::ipc::reply

namespace tovrik_proto::codec {

template <>
struct RecordTraits<ipc::reply::List> {
  using R = ipc::reply::List;
  static constexpr FieldDesc fields[] = {
      field<&R::secrets>("secrets", Presence::Required),
  };
  // `fields` has to stand above this line, because a static constexpr member is initialised where
  // it is declared and the descriptor is built from the table.
  static constexpr RecordDesc desc{"struct variant ResponseBody::List", fields};
};

template <>
struct RecordTraits<ipc::reply::Describe> {
  using R = ipc::reply::Describe;
  // An array holding the secret alone is complete and leaves `stats` empty; an empty array fails
  // at position 0.
  static constexpr FieldDesc fields[] = {
      field<&R::secret>("secret", Presence::Required),
      field<&R::stats>("stats", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Describe", fields};
};

template <>
struct RecordTraits<ipc::reply::Resolved> {
  using R = ipc::reply::Resolved;
  // A one-element array gives a value with both code fields none. Each is defaulted by itself, so
  // test the one you use instead of inferring it from the other.
  static constexpr FieldDesc fields[] = {
      field<&R::value_b64>("value_b64", Presence::Required),
      field<&R::totp_period>("totp_period", Presence::Defaulted),
      field<&R::totp_expires_at>("totp_expires_at", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Resolved", fields};
};

template <>
struct RecordTraits<ipc::reply::SecretHistory> {
  using R = ipc::reply::SecretHistory;
  // Both are required, so a secret without past entries has to arrive with an empty list, not
  // without the key.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::entries>("entries", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::SecretHistory", fields};
};

template <>
struct RecordTraits<ipc::reply::Captured> {
  using R = ipc::reply::Captured;
  // `bytes` names its codec explicitly; without that argument the choice would fall to the default
  // for a 64-bit integer.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::bytes, CountCodec>("bytes", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Captured", fields};
};

template <>
struct RecordTraits<ipc::reply::PurgeToken> {
  using R = ipc::reply::PurgeToken;
  static constexpr FieldDesc fields[] = {
      field<&R::token>("token", Presence::Required),
      field<&R::expires_at>("expires_at", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PurgeToken", fields};
};

}  // namespace tovrik_proto::codec
