/*
 * Declares the requests for a secret's life from creation to final removal, along with looking up,
 * history and rotation queries, and gives the codec a table for each. The caller fills a struct,
 * and its RecordTraits specialisation tells the codec which keys to write and what to do with
 * absent values. Final removal takes two requests in order, because Purge needs a token that only
 * the answer to PurgePrepare provides. Several requests have no role member, so a caller role
 * cannot be assumed to exist on each type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/caller_role.hpp"
#include "tovrik_proto/ipc/list_filter.hpp"
#include "tovrik_proto/ipc/request_enums.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::ipc::method {

// Requests that list, create, look up, reveal and remove secrets.

// `role` comes first here. An empty filter still writes its five keys.
struct List {
  static constexpr std::string_view tag = "list";
  CallerRole role = CallerRole::Ui;
  // The scope and the working directory are independent optionals. Either, both or neither may be
  // set, and an absent one is written as null.
  std::optional<std::string> scope;
  std::optional<std::string> cwd;
  bool project_only = false;
  ListFilter filter;

  friend bool operator==(const List&, const List&) = default;
};

struct Add {
  static constexpr std::string_view tag = "add";
  std::string name;
  // Defaults to ApiKey, which is a real kind and not a marker for "unset", so adding a secret of
  // another kind requires setting it.
  SecretKind kind = SecretKind::ApiKey;
  std::optional<std::string> scope;
  std::optional<std::string> purpose;
  SecretString value_b64;

  friend bool operator==(const Add&, const Add&) = default;
};

struct Update {
  static constexpr std::string_view tag = "update";
  std::string name;
  // Only a name and a value fit in this request. Kind, scope and purpose have no place here and
  // are changed through SecretRetype and UpdateBasics.
  SecretString value_b64;

  friend bool operator==(const Update&, const Update&) = default;
};

struct Capture {
  static constexpr std::string_view tag = "capture";
  std::string name;
  SecretString value_b64;
  // Not every capture belongs to a session; without one the key is still written, as null.
  std::optional<std::string> session_id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const Capture&, const Capture&) = default;
};

struct Delete {
  static constexpr std::string_view tag = "delete";
  std::string name;

  friend bool operator==(const Delete&, const Delete&) = default;
};

struct Restore {
  static constexpr std::string_view tag = "restore";
  std::string name;

  friend bool operator==(const Restore&, const Restore&) = default;
};

struct ListDeleted {
  // The struct has no data members, so any two ListDeleted values compare equal and `tag` is all
  // that it contributes.
  static constexpr std::string_view tag = "list_deleted";

  friend bool operator==(const ListDeleted&, const ListDeleted&) = default;
};

struct PurgePrepare {
  static constexpr std::string_view tag = "purge_prepare";
  // Has to be sent before Purge for the same secret, since its answer holds the token that Purge
  // passes back.
  std::string name;

  friend bool operator==(const PurgePrepare&, const PurgePrepare&) = default;
};

// `confirm_token` is the token the daemon answered to purge_prepare.
struct Purge {
  static constexpr std::string_view tag = "purge";
  std::string name;
  // Kept as a SecretString like the secret values, although it is only a confirmation, so it gets
  // that type's handling and not that of an ordinary string.
  SecretString confirm_token;

  friend bool operator==(const Purge&, const Purge&) = default;
};

// `field` is left out, not null, when the secret's own value is meant.
struct Resolve {
  static constexpr std::string_view tag = "resolve";
  std::string name;
  CallerRole role = CallerRole::Ui;
  // Written as null when absent, while `field` below is dropped. The two optionals in this struct
  // thus follow different rules.
  std::optional<std::string> session_id;
  std::optional<std::string> field;

  friend bool operator==(const Resolve&, const Resolve&) = default;
};

// `field` is left out, not null, when the secret's own value is meant.
struct Reveal {
  static constexpr std::string_view tag = "reveal";
  std::string name;
  CallerRole role = CallerRole::Ui;
  // Display is assumed unless the caller names another purpose, so a reveal made for a different
  // reason must set this member.
  RevealPurpose purpose = RevealPurpose::Display;
  std::optional<std::string> field;

  friend bool operator==(const Reveal&, const Reveal&) = default;
};

struct Describe {
  static constexpr std::string_view tag = "describe";
  std::string name;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const Describe&, const Describe&) = default;
};

struct SecretHistoryList {
  static constexpr std::string_view tag = "secret_history_list";
  std::string name;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretHistoryList&, const SecretHistoryList&) = default;
};

struct SecretHistoryRestore {
  static constexpr std::string_view tag = "secret_history_restore";
  std::string name;
  // Zero is a usable index and also the default, so a request whose index was never set asks for
  // entry 0. The type rules out negative values, but the upper limit depends on the secret's
  // history and is not checked here.
  std::uint32_t index = 0;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretHistoryRestore&, const SecretHistoryRestore&) = default;
};

struct SecretDuplicate {
  static constexpr std::string_view tag = "secret_duplicate";
  std::string name;
  // Both names are plain strings side by side, so swapping them compiles. `name` is the existing
  // secret and `new_name` the copy.
  std::string new_name;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretDuplicate&, const SecretDuplicate&) = default;
};

struct RotationDue {
  static constexpr std::string_view tag = "rotation_due";
  // Signed and 64 bits wide, unlike the unsigned 32-bit `interval_days` of SetRotation, so a
  // negative number of days can be expressed. The default is 0.
  std::int64_t within_days = 0;

  friend bool operator==(const RotationDue&, const RotationDue&) = default;
};

}  // namespace tovrik_proto::ipc::method

namespace tovrik_proto::codec {

template <>
struct RecordTraits<ipc::method::List> {
  using R = ipc::method::List;
  // The row order repeats the struct's, with `role` leading. The filter is nested under one key,
  // so its five keys do not mix with those of the request.
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
      field<&R::scope>("scope", Presence::Optional),
      field<&R::cwd>("cwd", Presence::Optional),
      field<&R::project_only>("project_only", Presence::Required),
      field<&R::filter>("filter", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::List", fields};
};

template <>
struct RecordTraits<ipc::method::Add> {
  using R = ipc::method::Add;
  // An Add with only a name, kind and value still writes five keys, with scope and purpose as
  // null.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::scope>("scope", Presence::Optional),
      field<&R::purpose>("purpose", Presence::Optional),
      field<&R::value_b64>("value_b64", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::Add", fields};
};

template <>
struct RecordTraits<ipc::method::Update> {
  using R = ipc::method::Update;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::value_b64>("value_b64", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::Update", fields};
};

template <>
struct RecordTraits<ipc::method::Capture> {
  using R = ipc::method::Capture;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::value_b64>("value_b64", Presence::Required),
      field<&R::session_id>("session_id", Presence::Optional),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::Capture", fields};
};

template <>
struct RecordTraits<ipc::method::Delete> {
  using R = ipc::method::Delete;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::Delete", fields};
};

template <>
struct RecordTraits<ipc::method::Restore> {
  using R = ipc::method::Restore;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::Restore", fields};
};

template <>
struct RecordTraits<ipc::method::ListDeleted> {
  // C++ has no arrays of length zero, so an empty `fields` table cannot be declared as in the
  // other specialisations. The empty braces pass an empty list of rows instead, and no alias R is
  // needed.
  static constexpr RecordDesc desc{"struct variant Method::ListDeleted", {}};
};

template <>
struct RecordTraits<ipc::method::PurgePrepare> {
  using R = ipc::method::PurgePrepare;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::PurgePrepare", fields};
};

template <>
struct RecordTraits<ipc::method::Purge> {
  using R = ipc::method::Purge;
  // Both rows are Required, as a purge without its token would lack the confirmation that the
  // first step exists to obtain.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::confirm_token>("confirm_token", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::Purge", fields};
};

template <>
struct RecordTraits<ipc::method::Resolve> {
  using R = ipc::method::Resolve;
  // Resolving a secret's own value outside a session writes three keys: name, role and a null
  // session_id. Naming a field adds a fourth.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::role>("role", Presence::Required),
      field<&R::session_id>("session_id", Presence::Optional),
      field<&R::field, skip_if_none>("field", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant Method::Resolve", fields};
};

template <>
struct RecordTraits<ipc::method::Reveal> {
  using R = ipc::method::Reveal;
  // `purpose` is written even when it is Display, so the encoded request states why the value is
  // wanted and does not rely on the reader knowing the default.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::role>("role", Presence::Required),
      field<&R::purpose>("purpose", Presence::Required),
      field<&R::field, skip_if_none>("field", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant Method::Reveal", fields};
};

template <>
struct RecordTraits<ipc::method::Describe> {
  using R = ipc::method::Describe;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::Describe", fields};
};

template <>
struct RecordTraits<ipc::method::SecretHistoryList> {
  using R = ipc::method::SecretHistoryList;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretHistoryList", fields};
};

template <>
struct RecordTraits<ipc::method::SecretHistoryRestore> {
  using R = ipc::method::SecretHistoryRestore;
  // The index is written even when it is 0, so restoring entry 0 is an explicit choice in the
  // encoded form.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::index>("index", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretHistoryRestore", fields};
};

template <>
struct RecordTraits<ipc::method::SecretDuplicate> {
  using R = ipc::method::SecretDuplicate;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::new_name>("new_name", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretDuplicate", fields};
};

template <>
struct RecordTraits<ipc::method::RotationDue> {
  using R = ipc::method::RotationDue;
  // The day count is the only key; no role is sent with this query.
  static constexpr FieldDesc fields[] = {
      field<&R::within_days>("within_days", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::RotationDue", fields};
};

}  // namespace tovrik_proto::codec
