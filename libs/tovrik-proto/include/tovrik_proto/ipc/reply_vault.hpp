/*
 * Describes eight replies as plain structs and gives the codec a field table for each.
 * ResponseBody picks the struct by its `tag` or index, and the table then fills the members by
 * key, or by position when the record is an array. Apart from three optional members, each value
 * has to be present, so a default such as false or 0 in a struct is only a starting value and
 * never means that the daemon left something out. Outcomes and modes stay free text, and judging
 * them is left to the caller.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/audit.hpp"
#include "tovrik_proto/codec/record.hpp"

namespace tovrik_proto::ipc::reply {

// Replies about the vault's life cycle: status, the first run and the unlock
// methods, backups and the audit log; `ok` is the bare acknowledgement many
// requests answer with.

struct Status {
  static constexpr std::string_view tag = "status";
  // Only carried here: reading a status does not compare it with a version of the program's own,
  // so a mismatch does not fail the read.
  std::uint32_t protocol_version = 0;
  bool unlocked = false;
  std::string vault_path;
  friend bool operator==(const Status&, const Status&) = default;
};

// An absent `detail` is still a success; failures travel as OutcomeErr and never reach this
// struct.
struct Ok {
  static constexpr std::string_view tag = "ok";
  std::optional<std::string> detail;
  friend bool operator==(const Ok&, const Ok&) = default;
};

struct Audit {
  static constexpr std::string_view tag = "audit";
  // Keeps the order in which the daemon sent the entries; nothing here sorts them.
  std::vector<AuditEntry> entries;
  friend bool operator==(const Audit&, const Audit&) = default;
};

// The three counts are stored as sent, with no check that they add up to the size of the backup.
struct BackupImportReport {
  static constexpr std::string_view tag = "backup_import_report";
  std::uint32_t added = 0;
  std::uint32_t overwritten = 0;
  std::uint32_t skipped = 0;
  friend bool operator==(const BackupImportReport&, const BackupImportReport&) = default;
};

// Four independent flags: no combination is rejected on reading, so test the one that matters
// instead of deriving it from another.
struct Capabilities {
  static constexpr std::string_view tag = "capabilities";
  std::string os;
  std::string arch;
  bool biometric_keystore = false;
  bool os_keystore_usable = false;
  bool ever_installed = false;
  bool vault_present = false;
  friend bool operator==(const Capabilities&, const Capabilities&) = default;
};

struct FirstRunResult {
  static constexpr std::string_view tag = "first_run_result";
  bool vault_initialized = false;
  // Text, not an enumeration, so an outcome the program does not know still reads well and must be
  // handled where it is compared. RestashResult carries a member of the same name and type.
  std::string unlock_outcome;
  bool first_secret_added = false;
  bool hooks_registered = false;
  bool mcp_registered = false;
  friend bool operator==(const FirstRunResult&, const FirstRunResult&) = default;
};

struct RestashResult {
  static constexpr std::string_view tag = "restash_result";
  std::string unlock_outcome;
  friend bool operator==(const RestashResult&, const RestashResult&) = default;
};

// The two flags are none when the daemon cannot tell.
struct UnlockMethodStatus {
  static constexpr std::string_view tag = "unlock_method_status";
  // Also plain text, although requests name the method through the UnlockMethod enumeration; an
  // unfamiliar mode therefore does not fail the reply.
  std::string configured_mode;
  // Has three states. Testing the optional itself asks only whether the daemon could tell: it is
  // true even when the held value is false, so look at the value as well.
  std::optional<bool> configured_biometric;
  std::optional<bool> keystore_entry_present;
  bool biometric_available = false;
  std::string os;
  friend bool operator==(const UnlockMethodStatus&, const UnlockMethodStatus&) = default;
};

}  // namespace tovrik_proto::ipc::reply

namespace tovrik_proto::codec {

template <>
struct RecordTraits<ipc::reply::Status> {
  using R = ipc::reply::Status;
  static constexpr FieldDesc fields[] = {
      field<&R::protocol_version>("protocol_version", Presence::Required),
      field<&R::unlocked>("unlocked", Presence::Required),
      field<&R::vault_path>("vault_path", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Status", fields};
};

template <>
struct RecordTraits<ipc::reply::Ok> {
  using R = ipc::reply::Ok;
  // Optional, not Defaulted: in the array form the place must be filled, so an array holding one
  // null gives no detail, while an empty array fails at position 0.
  static constexpr FieldDesc fields[] = {
      field<&R::detail>("detail", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Ok", fields};
};

template <>
struct RecordTraits<ipc::reply::Audit> {
  using R = ipc::reply::Audit;
  // An empty log needs an empty list; leaving `entries` out fails the reply.
  static constexpr FieldDesc fields[] = {
      field<&R::entries>("entries", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Audit", fields};
};

template <>
struct RecordTraits<ipc::reply::BackupImportReport> {
  using R = ipc::reply::BackupImportReport;
  // Same-typed neighbours: exchanging two lines compiles and still reads objects correctly, but
  // mixes up the counts in the array form.
  static constexpr FieldDesc fields[] = {
      field<&R::added>("added", Presence::Required),
      field<&R::overwritten>("overwritten", Presence::Required),
      field<&R::skipped>("skipped", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BackupImportReport", fields};
};

template <>
struct RecordTraits<ipc::reply::Capabilities> {
  using R = ipc::reply::Capabilities;
  // The two texts come first, then the four flags. An array with five elements fails at position
  // 5, so a missing `vault_present` is never taken for false.
  static constexpr FieldDesc fields[] = {
      field<&R::os>("os", Presence::Required),
      field<&R::arch>("arch", Presence::Required),
      field<&R::biometric_keystore>("biometric_keystore", Presence::Required),
      field<&R::os_keystore_usable>("os_keystore_usable", Presence::Required),
      field<&R::ever_installed>("ever_installed", Presence::Required),
      field<&R::vault_present>("vault_present", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Capabilities", fields};
};

template <>
struct RecordTraits<ipc::reply::FirstRunResult> {
  using R = ipc::reply::FirstRunResult;
  // `unlock_outcome` sits between flags at position 1; moving it would make the array form fail on
  // a type mismatch.
  static constexpr FieldDesc fields[] = {
      field<&R::vault_initialized>("vault_initialized", Presence::Required),
      field<&R::unlock_outcome>("unlock_outcome", Presence::Required),
      field<&R::first_secret_added>("first_secret_added", Presence::Required),
      field<&R::hooks_registered>("hooks_registered", Presence::Required),
      field<&R::mcp_registered>("mcp_registered", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::FirstRunResult", fields};
};

template <>
struct RecordTraits<ipc::reply::RestashResult> {
  using R = ipc::reply::RestashResult;
  static constexpr FieldDesc fields[] = {
      field<&R::unlock_outcome>("unlock_outcome", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::RestashResult", fields};
};

// The two flags must hold their place in the array form, as null at least.
template <>
struct RecordTraits<ipc::reply::UnlockMethodStatus> {
  using R = ipc::reply::UnlockMethodStatus;
  // Required members follow the two optional ones, so an array of three elements fails at position
  // 3, at `biometric_available`, even if both flags are null.
  static constexpr FieldDesc fields[] = {
      field<&R::configured_mode>("configured_mode", Presence::Required),
      field<&R::configured_biometric>("configured_biometric", Presence::Optional),
      field<&R::keystore_entry_present>("keystore_entry_present", Presence::Optional),
      field<&R::biometric_available>("biometric_available", Presence::Required),
      field<&R::os>("os", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::UnlockMethodStatus", fields};
};

}  // namespace tovrik_proto::codec
