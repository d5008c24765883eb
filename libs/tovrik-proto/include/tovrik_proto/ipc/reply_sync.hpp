/*
 * Carries the results of the two sides of device pairing, then the state and the counts of a sync.
 * Each side has a started reply, which gives a `pair_session` and an outbound message, and a
 * finished reply, which gives the `repo_id` instead. The structs keep no state between replies, so
 * a caller that needs the session later has to hold on to it. The RecordTraits tables below drive
 * the reading, and their order is the element order of the array form.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::ipc::reply {

// Replies of device pairing and of sync through a relay.

// The pairing code (and the QR text that carries it) lets another device
// join the vault, so both live in wiping storage, as do the exchange messages.
struct PairInitStarted {
  static constexpr std::string_view tag = "pair_init_started";
  std::string pair_session;
  // A list, not one text: each element has wiping storage of its own. Joining them into a plain
  // string would leave a copy outside it.
  std::vector<SecretString> pairing_code;
  SecretString outbound_msg_b64;
  SecretString qr_uri;
  friend bool operator==(const PairInitStarted&, const PairInitStarted&) = default;
};

// Pairing material as well: it completes the other device's joining.
struct PairInitFinished {
  static constexpr std::string_view tag = "pair_init_finished";
  SecretString sealed_handoff_b64;
  std::string repo_id;
  friend bool operator==(const PairInitFinished&, const PairInitFinished&) = default;
};

// The accepting side gets a session and a message but no code or QR text; those come only with
// PairInitStarted.
struct PairAcceptStarted {
  static constexpr std::string_view tag = "pair_accept_started";
  std::string pair_session;
  SecretString outbound_msg_b64;
  friend bool operator==(const PairAcceptStarted&, const PairAcceptStarted&) = default;
};

// Holds no wiping member: `repo_id` is treated as an ordinary text here, as it is in
// PairInitFinished and SyncStatus.
struct PairAcceptFinished {
  static constexpr std::string_view tag = "pair_accept_finished";
  std::string repo_id;
  friend bool operator==(const PairAcceptFinished&, const PairAcceptFinished&) = default;
};

// Nothing here ties `paired` to the optional texts, so check each of them before use even when
// `paired` is true.
struct SyncStatus {
  static constexpr std::string_view tag = "sync_status";
  bool paired = false;
  std::optional<std::string> repo_id;
  std::string device_id;
  std::optional<std::string> paired_at;
  std::optional<std::string> relay_url;
  // Tells only whether a bearer is set; the bearer itself is not part of the reply.
  bool bearer_set = false;
  friend bool operator==(const SyncStatus&, const SyncStatus&) = default;
};

// Four separate counts with no total; the reader does not check them against each other.
struct SyncReport {
  static constexpr std::string_view tag = "sync_report";
  std::uint32_t pulled = 0;
  std::uint32_t pushed = 0;
  std::uint32_t kept_local = 0;
  std::uint32_t rejected_remote = 0;
  friend bool operator==(const SyncReport&, const SyncReport&) = default;
};

}  // namespace tovrik_proto::ipc::reply

namespace tovrik_proto::codec {

template <>
struct RecordTraits<ipc::reply::PairInitStarted> {
  using R = ipc::reply::PairInitStarted;
  // All four are required, so an array that stops after the message fails at position 3, where
  // `qr_uri` belongs.
  static constexpr FieldDesc fields[] = {
      field<&R::pair_session>("pair_session", Presence::Required),
      field<&R::pairing_code>("pairing_code", Presence::Required),
      field<&R::outbound_msg_b64>("outbound_msg_b64", Presence::Required),
      field<&R::qr_uri>("qr_uri", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PairInitStarted", fields};
};

template <>
struct RecordTraits<ipc::reply::PairInitFinished> {
  using R = ipc::reply::PairInitFinished;
  // The sealed handoff comes first in the array form, ahead of the plain `repo_id`. Both members
  // would take a text, so exchanging the lines would put the handoff into storage that is not
  // wiped.
  static constexpr FieldDesc fields[] = {
      field<&R::sealed_handoff_b64>("sealed_handoff_b64", Presence::Required),
      field<&R::repo_id>("repo_id", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PairInitFinished", fields};
};

template <>
struct RecordTraits<ipc::reply::PairAcceptStarted> {
  using R = ipc::reply::PairAcceptStarted;
  static constexpr FieldDesc fields[] = {
      field<&R::pair_session>("pair_session", Presence::Required),
      field<&R::outbound_msg_b64>("outbound_msg_b64", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PairAcceptStarted", fields};
};

template <>
struct RecordTraits<ipc::reply::PairAcceptFinished> {
  using R = ipc::reply::PairAcceptFinished;
  static constexpr FieldDesc fields[] = {
      field<&R::repo_id>("repo_id", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PairAcceptFinished", fields};
};

// `repo_id` and `paired_at` must hold their place in the array form (as
// null); only the last two may be cut off.
template <>
struct RecordTraits<ipc::reply::SyncStatus> {
  using R = ipc::reply::SyncStatus;
  // For example, the array true, "r", "d", null reads as paired with repo "r" and device "d",
  // `paired_at` and `relay_url` none and `bearer_set` false. With only the first three elements it
  // fails at position 3.
  static constexpr FieldDesc fields[] = {
      field<&R::paired>("paired", Presence::Required),
      field<&R::repo_id>("repo_id", Presence::Optional),
      field<&R::device_id>("device_id", Presence::Required),
      field<&R::paired_at>("paired_at", Presence::Optional),
      field<&R::relay_url>("relay_url", Presence::Defaulted),
      field<&R::bearer_set>("bearer_set", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::SyncStatus", fields};
};

template <>
struct RecordTraits<ipc::reply::SyncReport> {
  using R = ipc::reply::SyncReport;
  // A count of nothing has to be sent as 0: the members' zero initialisers do not stand in for a
  // missing key. As the four share one type, exchanging two lines would still compile but swap
  // their counts in the array form.
  static constexpr FieldDesc fields[] = {
      field<&R::pulled>("pulled", Presence::Required),
      field<&R::pushed>("pushed", Presence::Required),
      field<&R::kept_local>("kept_local", Presence::Required),
      field<&R::rejected_remote>("rejected_remote", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::SyncReport", fields};
};

}  // namespace tovrik_proto::codec
