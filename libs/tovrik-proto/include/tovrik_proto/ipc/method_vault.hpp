/*
 * Describes the requests that open, close, set up and back up the vault, and the nested record for
 * a first secret. Each request pairs a fixed `tag` with a `RecordTraits` table that maps its
 * members to text keys; `FirstSecret` has no tag because it is used here as a member of
 * `FirstRunCommit`, not as a request. Status, unlock, lock and audit carry no `CallerRole`; the
 * other requests do, and start it as `Ui`. The structs only carry values and check none of them,
 * so an empty passphrase or path can be stored as it is.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/caller_role.hpp"
#include "tovrik_proto/ipc/request_enums.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::ipc {

// The secret created together with the vault on first run; the sending
// command encodes its value as base64 text.
struct FirstSecret {
  std::string name;
  // Starts as `ApiKey`, so a secret of another kind is mislabelled unless the sender sets this.
  SecretKind kind = SecretKind::ApiKey;
  // Holds the encoded text, not the raw bytes: the three bytes `abc` are stored as the four
  // characters `YWJj`, and a reader has to decode them.
  SecretString value_b64;
  // No purpose and an empty purpose are different values and compare unequal.
  std::optional<std::string> purpose;

  friend bool operator==(const FirstSecret&, const FirstSecret&) = default;
};

}  // namespace tovrik_proto::ipc

namespace tovrik_proto::ipc::method {

// Requests of the vault's life cycle: status, unlocking and locking, the first run and
// the unlock methods, backups and the audit log.

struct Status {
  // The tag is all this request has to say. With no members to compare, two values are always
  // equal.
  static constexpr std::string_view tag = "status";

  friend bool operator==(const Status&, const Status&) = default;
};

// Takes a passphrase but no unlock method and no role, unlike `RestashKeychain`.
struct Unlock {
  static constexpr std::string_view tag = "unlock";
  SecretString passphrase;

  friend bool operator==(const Unlock&, const Unlock&) = default;
};

struct Lock {
  static constexpr std::string_view tag = "lock";

  friend bool operator==(const Lock&, const Lock&) = default;
};

struct Audit {
  static constexpr std::string_view tag = "audit";
  // Both numbers are unsigned and 64 bits wide, so a negative number converted to them wraps: -1
  // becomes 18446744073709551615. Each starts as 0, and this struct gives 0 no special meaning.
  std::uint64_t limit = 0;
  std::uint64_t offset = 0;

  friend bool operator==(const Audit&, const Audit&) = default;
};

struct BackupExport {
  static constexpr std::string_view tag = "backup_export";
  std::string dest;
  // A member apart from the vault's own passphrase; nothing in the struct ties the two together.
  // `BackupImport` has a member of the same name.
  SecretString backup_passphrase;
  // Off unless the sender turns it on. `BackupImport` has no such flag and carries `on_conflict`
  // instead.
  bool force = false;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const BackupExport&, const BackupExport&) = default;
};

// The page's conflict policy (fail, skip or overwrite) is passed on as text; the
// daemon owns its meaning.
struct BackupImport {
  static constexpr std::string_view tag = "backup_import";
  std::string src;
  SecretString backup_passphrase;
  // Starts as an empty string, which is none of the three policies named above, so the sender has
  // to fill it in.
  std::string on_conflict;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const BackupImport&, const BackupImport&) = default;
};

// Holds the new passphrase alone; a receiver that needs the current one has to get it from
// somewhere other than this request.
struct RotatePassphrase {
  static constexpr std::string_view tag = "rotate_passphrase";
  SecretString new_passphrase;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const RotatePassphrase&, const RotatePassphrase&) = default;
};

struct Capabilities {
  static constexpr std::string_view tag = "capabilities";
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const Capabilities&, const Capabilities&) = default;
};

// `first_secret` is null when the user creates none.
struct FirstRunCommit {
  static constexpr std::string_view tag = "first_run_commit";
  SecretString passphrase;
  // `Biometric` is the starting value in the three requests that carry an unlock method, so a
  // user's choice of another method has to be copied in explicitly.
  UnlockMethod unlock_method = UnlockMethod::Biometric;
  std::optional<FirstSecret> first_secret;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const FirstRunCommit&, const FirstRunCommit&) = default;
};

struct RestashKeychain {
  static constexpr std::string_view tag = "restash_keychain";
  SecretString passphrase;
  UnlockMethod unlock_method = UnlockMethod::Biometric;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const RestashKeychain&, const RestashKeychain&) = default;
};

struct UnlockMethodStatus {
  static constexpr std::string_view tag = "unlock_method_status";
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const UnlockMethodStatus&, const UnlockMethodStatus&) = default;
};

// Has the members of `RestashKeychain` except the passphrase, so the receiver has to manage with
// the method and the role alone.
struct TryAutoRestash {
  static constexpr std::string_view tag = "try_auto_restash";
  UnlockMethod unlock_method = UnlockMethod::Biometric;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const TryAutoRestash&, const TryAutoRestash&) = default;
};

}  // namespace tovrik_proto::ipc::method

namespace tovrik_proto::codec {

// Stands before the traits of `FirstRunCommit`, which has a member of this type. An explicit
// specialization has to be declared before the first use that would instantiate it, so keep this
// order.
template <>
struct RecordTraits<ipc::FirstSecret> {
  using R = ipc::FirstSecret;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::value_b64>("value_b64", Presence::Required),
      field<&R::purpose>("purpose", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct FirstSecret", fields};
};

// There is no `fields` array because C++ does not allow an array of length zero; the descriptor
// gets an empty list directly. If the struct gains a member, add the array and pass it here.
template <>
struct RecordTraits<ipc::method::Status> {
  static constexpr RecordDesc desc{"struct variant Method::Status", {}};
};

template <>
struct RecordTraits<ipc::method::Unlock> {
  using R = ipc::method::Unlock;
  static constexpr FieldDesc fields[] = {
      field<&R::passphrase>("passphrase", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::Unlock", fields};
};

template <>
struct RecordTraits<ipc::method::Lock> {
  static constexpr RecordDesc desc{"struct variant Method::Lock", {}};
};

template <>
struct RecordTraits<ipc::method::Audit> {
  using R = ipc::method::Audit;
  // Neither number names a codec, so both are listed in the plain form of `field`.
  static constexpr FieldDesc fields[] = {
      field<&R::limit>("limit", Presence::Required),
      field<&R::offset>("offset", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::Audit", fields};
};

template <>
struct RecordTraits<ipc::method::BackupExport> {
  using R = ipc::method::BackupExport;
  static constexpr FieldDesc fields[] = {
      field<&R::dest>("dest", Presence::Required),
      field<&R::backup_passphrase>("backup_passphrase", Presence::Required),
      field<&R::force>("force", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::BackupExport", fields};
};

// The policy is listed as ordinary text, so this table does not limit it to the known words;
// judging it is left to the daemon.
template <>
struct RecordTraits<ipc::method::BackupImport> {
  using R = ipc::method::BackupImport;
  static constexpr FieldDesc fields[] = {
      field<&R::src>("src", Presence::Required),
      field<&R::backup_passphrase>("backup_passphrase", Presence::Required),
      field<&R::on_conflict>("on_conflict", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::BackupImport", fields};
};

template <>
struct RecordTraits<ipc::method::RotatePassphrase> {
  using R = ipc::method::RotatePassphrase;
  // The key is a string written apart from the member name. Renaming the C++ member leaves the key
  // alone, and changing the key alters the message for both sides.
  static constexpr FieldDesc fields[] = {
      field<&R::new_passphrase>("new_passphrase", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::RotatePassphrase", fields};
};

template <>
struct RecordTraits<ipc::method::Capabilities> {
  using R = ipc::method::Capabilities;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::Capabilities", fields};
};

// The one request here with a nested record. `first_secret` is a `std::optional` and is marked
// `Optional`, like `purpose` inside the record itself; the other members are marked `Required`.
template <>
struct RecordTraits<ipc::method::FirstRunCommit> {
  using R = ipc::method::FirstRunCommit;
  static constexpr FieldDesc fields[] = {
      field<&R::passphrase>("passphrase", Presence::Required),
      field<&R::unlock_method>("unlock_method", Presence::Required),
      field<&R::first_secret>("first_secret", Presence::Optional),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::FirstRunCommit", fields};
};

template <>
struct RecordTraits<ipc::method::RestashKeychain> {
  using R = ipc::method::RestashKeychain;
  static constexpr FieldDesc fields[] = {
      field<&R::passphrase>("passphrase", Presence::Required),
      field<&R::unlock_method>("unlock_method", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::RestashKeychain", fields};
};

template <>
struct RecordTraits<ipc::method::UnlockMethodStatus> {
  using R = ipc::method::UnlockMethodStatus;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::UnlockMethodStatus", fields};
};

// Both entries are marked `Required`, so the `Biometric` and `Ui` starting values in the struct
// serve code that builds a request and do not make the keys optional.
template <>
struct RecordTraits<ipc::method::TryAutoRestash> {
  using R = ipc::method::TryAutoRestash;
  static constexpr FieldDesc fields[] = {
      field<&R::unlock_method>("unlock_method", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::TryAutoRestash", fields};
};

}  // namespace tovrik_proto::codec
