/*
 * Defines the request messages for pairing a device and for steering sync, each as a plain struct,
 * and describes them to the record codec. A struct holds the values and a fixed `tag`; its
 * `RecordTraits` specialization in the second half ties each member to a text key and a presence
 * mark. The tag is not in the field table, so the table covers only what can vary between two
 * requests of one kind. A new member has to be added in both halves, because the table is written
 * by hand and the compiler does not report a member left out of it.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/caller_role.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::ipc::method {

// Requests of device pairing and of sync through a relay.

// `role` stands before `force`.
struct PairInitStart {
  static constexpr std::string_view tag = "pair_init_start";
  std::string relay_url;
  std::string session_id;
  // Starts as `Ui`, so a sender acting in another role has to set it; the other requests here
  // start the same way.
  CallerRole role = CallerRole::Ui;
  bool force = false;

  // The defaulted comparison goes member by member and skips the static tag. A new member joins it
  // without an edit here, but its type needs an `==` of its own.
  friend bool operator==(const PairInitStart&, const PairInitStart&) = default;
};

// Refers to the pairing by `pair_session`, where the start request gives a relay URL and a
// `session_id`. Neither identifier is derived from the other here.
struct PairInitFinish {
  static constexpr std::string_view tag = "pair_init_finish";
  std::string pair_session;
  // Nothing in this struct encodes or checks base64, so the text has to be in that form when it is
  // stored.
  SecretString peer_msg_b64;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const PairInitFinish&, const PairInitFinish&) = default;
};

// `role` stands before `force`. The pairing code admits a device to the vault's sync,
// so it is kept like a secret.
struct PairAcceptStart {
  static constexpr std::string_view tag = "pair_accept_start";
  SecretString pairing_code;
  CallerRole role = CallerRole::Ui;
  bool force = false;

  friend bool operator==(const PairAcceptStart&, const PairAcceptStart&) = default;
};

// Has the members of `PairInitFinish` plus the sealed handoff, so the two finish requests cannot
// stand in for each other.
struct PairAcceptFinish {
  static constexpr std::string_view tag = "pair_accept_finish";
  std::string pair_session;
  SecretString peer_msg_b64;
  SecretString sealed_handoff_b64;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const PairAcceptFinish&, const PairAcceptFinish&) = default;
};

struct SyncStatus {
  static constexpr std::string_view tag = "sync_status";
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SyncStatus&, const SyncStatus&) = default;
};

// Has the same single member as `SyncStatus` and `SyncNow`. Only the type and its tag tell the
// three apart, so a mixed-up tag would turn one command into another.
struct SyncForget {
  static constexpr std::string_view tag = "sync_forget";
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SyncForget&, const SyncForget&) = default;
};

// Each optional text pairs with its `clear_` flag.
struct SyncConfigure {
  static constexpr std::string_view tag = "sync_configure";
  // An empty optional means that no text is given, which differs from asking to clear it:
  // `nullopt` with the flag false and `nullopt` with the flag true are two unequal requests.
  std::optional<std::string> relay_url;
  bool clear_relay_url = false;
  std::optional<SecretString> bearer_token;
  bool clear_bearer_token = false;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SyncConfigure&, const SyncConfigure&) = default;
};

struct SyncNow {
  static constexpr std::string_view tag = "sync_now";
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SyncNow&, const SyncNow&) = default;
};

}  // namespace tovrik_proto::ipc::method

namespace tovrik_proto::codec {

template <>
struct RecordTraits<ipc::method::PairInitStart> {
  using R = ipc::method::PairInitStart;
  // The array has to stand above `desc`, whose initializer names it, because such an initializer
  // sees only members declared before it. The array length is taken from the list, here four.
  static constexpr FieldDesc fields[] = {
      field<&R::relay_url>("relay_url", Presence::Required),
      field<&R::session_id>("session_id", Presence::Required),
      field<&R::role>("role", Presence::Required),
      field<&R::force>("force", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::PairInitStart", fields};
};

template <>
struct RecordTraits<ipc::method::PairInitFinish> {
  using R = ipc::method::PairInitFinish;
  static constexpr FieldDesc fields[] = {
      field<&R::pair_session>("pair_session", Presence::Required),
      field<&R::peer_msg_b64>("peer_msg_b64", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::PairInitFinish", fields};
};

// The pairing code is listed with the same `field` helper as plain text; the helper gets only the
// member, the key and the presence mark.
template <>
struct RecordTraits<ipc::method::PairAcceptStart> {
  using R = ipc::method::PairAcceptStart;
  static constexpr FieldDesc fields[] = {
      field<&R::pairing_code>("pairing_code", Presence::Required),
      field<&R::role>("role", Presence::Required),
      field<&R::force>("force", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::PairAcceptStart", fields};
};

template <>
struct RecordTraits<ipc::method::PairAcceptFinish> {
  using R = ipc::method::PairAcceptFinish;
  static constexpr FieldDesc fields[] = {
      field<&R::pair_session>("pair_session", Presence::Required),
      field<&R::peer_msg_b64>("peer_msg_b64", Presence::Required),
      field<&R::sealed_handoff_b64>("sealed_handoff_b64", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::PairAcceptFinish", fields};
};

template <>
struct RecordTraits<ipc::method::SyncStatus> {
  using R = ipc::method::SyncStatus;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SyncStatus", fields};
};

template <>
struct RecordTraits<ipc::method::SyncForget> {
  using R = ipc::method::SyncForget;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SyncForget", fields};
};

// The two texts are `std::optional` members and marked `Optional`, while their flags are marked
// `Required`, so a flag is listed as mandatory even when it is false.
template <>
struct RecordTraits<ipc::method::SyncConfigure> {
  using R = ipc::method::SyncConfigure;
  static constexpr FieldDesc fields[] = {
      field<&R::relay_url>("relay_url", Presence::Optional),
      field<&R::clear_relay_url>("clear_relay_url", Presence::Required),
      field<&R::bearer_token>("bearer_token", Presence::Optional),
      field<&R::clear_bearer_token>("clear_bearer_token", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SyncConfigure", fields};
};

template <>
struct RecordTraits<ipc::method::SyncNow> {
  using R = ipc::method::SyncNow;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SyncNow", fields};
};

}  // namespace tovrik_proto::codec
