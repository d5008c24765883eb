/*
 * Declares the requests that edit a single stored secret, together with the tables the codec uses
 * to encode them. Most care is needed with absent values, for which two rules are in use: a row
 * marked Presence::Optional writes null, while one marked Presence::Defaulted with skip_if_none
 * drops the key. The rule is chosen row by row in the RecordTraits specialisations, not by the
 * member's type, so a std::optional in a struct does not reveal which one applies. Secrets are
 * addressed by `name`, and some requests carry no caller role at all.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/inventory_patch.hpp"
#include "tovrik_proto/ipc/caller_role.hpp"
#include "tovrik_proto/secret_meta.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::ipc::method {

// Requests that change one secret: view protection, approval, access rule, inventory,
// fields, metadata, basics and rotation. An optional value travels with its `clear_`
// flag, both passed on as given; which combination to send is the command's choice.

struct SecretSetNeverReveal {
  static constexpr std::string_view tag = "secret_set_never_reveal";
  std::string name;
  // One request serves both directions: true sets the protection and false lifts it. The default
  // is false, so a caller that means to protect a secret must set this member.
  bool value = false;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretSetNeverReveal&, const SecretSetNeverReveal&) = default;
};

struct SecretSetApproval {
  static constexpr std::string_view tag = "secret_set_approval";
  std::string name;
  // Starts as Always, so a request with only its name filled in asks for approval every time.
  ApprovalMode mode = ApprovalMode::Always;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretSetApproval&, const SecretSetApproval&) = default;
};

struct SecretSetAcl {
  static constexpr std::string_view tag = "secret_set_acl";
  std::string name;
  // An empty list is a value of its own and is still written as an empty list; it is not treated
  // as an absent member.
  std::vector<std::string> allowed_paths;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretSetAcl&, const SecretSetAcl&) = default;
};

struct SecretSetInventory {
  static constexpr std::string_view tag = "secret_set_inventory";
  std::string name;
  // The changes travel as one nested value, so their own rules for absent members apply inside it
  // and not to `name` or `role`.
  InventoryPatch patch;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretSetInventory&, const SecretSetInventory&) = default;
};

// `label` is left out, not null, when absent.
struct SecretSetField {
  static constexpr std::string_view tag = "secret_set_field";
  std::string name;
  std::string field;
  FieldKind kind = FieldKind::Text;
  // Absent and empty differ: std::nullopt drops the key, whereas an optional holding "" still
  // writes it with an empty string.
  std::optional<std::string> label;
  // The type is SecretString, not std::string, so the value is handled by that type's own rules
  // for comparing and encoding. This struct and its table contain no conversion step of their own.
  SecretString value_b64;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretSetField&, const SecretSetField&) = default;
};

// `source_field` and `label` are left out, not null, when absent.
struct SecretMergeField {
  static constexpr std::string_view tag = "secret_merge_field";
  std::string source;
  // `source` and `target` name secrets, `source_field` and `field` name fields within them. Only
  // the source side may go without a field name; `field` on the target side is a plain string and
  // is always sent.
  std::optional<std::string> source_field;
  std::string target;
  std::string field;
  FieldKind kind = FieldKind::Text;
  std::optional<std::string> label;
  // Starts as false, so using up the source has to be asked for explicitly.
  bool consume = false;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretMergeField&, const SecretMergeField&) = default;
};

struct SecretRetype {
  static constexpr std::string_view tag = "secret_retype";
  std::string name;
  // This is a SecretKind, the type of the whole secret, not the FieldKind that the field requests
  // use. The ApiKey default is a real kind, so a forgotten assignment is sent as a change to
  // ApiKey.
  SecretKind kind = SecretKind::ApiKey;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretRetype&, const SecretRetype&) = default;
};

struct SecretRemoveField {
  static constexpr std::string_view tag = "secret_remove_field";
  std::string name;
  std::string field;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretRemoveField&, const SecretRemoveField&) = default;
};

// Both rules for absent values meet here: `new_name` and `new_kind` are written as null,
// `new_label` is left out.
struct SecretEditField {
  static constexpr std::string_view tag = "secret_edit_field";
  std::string name;
  // `field` holds the field's present name, by which it is found; a rename goes into `new_name`.
  std::string field;
  std::optional<std::string> new_name;
  std::optional<FieldKind> new_kind;
  std::optional<std::string> new_label;
  // Needed because an absent `new_label` only means that no new label was given. Removing the
  // label is a separate wish, and this flag carries it.
  bool clear_label = false;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretEditField&, const SecretEditField&) = default;
};

struct SecretReorderFields {
  static constexpr std::string_view tag = "secret_reorder_fields";
  std::string name;
  // The sequence itself is the content of this request, so two requests with the same names in a
  // different order compare as unequal.
  std::vector<std::string> order;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SecretReorderFields&, const SecretReorderFields&) = default;
};

// The new fields carry their values, so they are only ever written (see FieldSpec).
struct AddWithFields {
  static constexpr std::string_view tag = "add_with_fields";
  std::string name;
  SecretKind kind = SecretKind::ApiKey;
  std::optional<std::string> scope;
  std::optional<std::string> purpose;
  // The secret's own value travels here, apart from the values inside `fields`, so both have to be
  // filled in by the caller.
  SecretString value_b64;
  // The vector may be empty; the struct then carries the same data as an Add request under a
  // different tag.
  std::vector<FieldSpec> fields;

  friend bool operator==(const AddWithFields&, const AddWithFields&) = default;
};

// `label` is left out, not null, when absent.
struct AddFieldWithValue {
  static constexpr std::string_view tag = "add_field_with_value";
  std::string name;
  // Has the members of SecretSetField except for `role`, so code that reads a role from every
  // request cannot treat the two alike.
  std::string field;
  FieldKind kind = FieldKind::Text;
  std::optional<std::string> label;
  SecretString value_b64;

  friend bool operator==(const AddFieldWithValue&, const AddFieldWithValue&) = default;
};

// `notes`, `env` and `tier` are written as null when absent; `expires_at` and `pinned`
// are left out.
struct UpdateMetadata {
  static constexpr std::string_view tag = "update_metadata";
  std::string name;
  // Tags are changed by two lists instead of one replacement list, so a caller can add or remove
  // some without knowing the others. Nothing here stops a tag from being in both lists.
  std::vector<std::string> add_tags;
  std::vector<std::string> remove_tags;
  std::optional<std::string> notes;
  bool clear_notes = false;
  std::optional<SecretEnv> env;
  bool clear_env = false;
  std::optional<SecretTier> tier;
  bool clear_tier = false;
  std::optional<std::string> expires_at;
  bool clear_expires_at = false;
  // Three states are possible: absent, true and false. Since false is already a value that can be
  // sent, `pinned` needs no `clear_` flag, unlike the other optional members here.
  std::optional<bool> pinned;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const UpdateMetadata&, const UpdateMetadata&) = default;
};

struct UpdateBasics {
  static constexpr std::string_view tag = "update_basics";
  std::string name;
  // Each optional has its own flag, so the two can be edited independently. With purpose "x", no
  // scope and clear_scope true, the request carries a new purpose and a wish to clear the scope at
  // once.
  std::optional<std::string> purpose;
  bool clear_purpose = false;
  std::optional<std::string> scope;
  bool clear_scope = false;

  friend bool operator==(const UpdateBasics&, const UpdateBasics&) = default;
};

// `clear` pairs with `interval_days`.
struct SetRotation {
  static constexpr std::string_view tag = "set_rotation";
  std::string name;
  // Zero is a present value and differs from std::nullopt, which is written as null. The type is
  // unsigned, so a negative interval cannot be expressed.
  std::optional<std::uint32_t> interval_days;
  bool clear = false;

  friend bool operator==(const SetRotation&, const SetRotation&) = default;
};

}  // namespace tovrik_proto::ipc::method

namespace tovrik_proto::codec {

template <>
struct RecordTraits<ipc::method::SecretSetNeverReveal> {
  using R = ipc::method::SecretSetNeverReveal;
  // With no skip rule on `value`, false is written out just like true, and lifting the protection
  // is never confused with a missing key.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::value>("value", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretSetNeverReveal", fields};
};

template <>
struct RecordTraits<ipc::method::SecretSetApproval> {
  using R = ipc::method::SecretSetApproval;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::mode>("mode", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretSetApproval", fields};
};

template <>
struct RecordTraits<ipc::method::SecretSetAcl> {
  using R = ipc::method::SecretSetAcl;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::allowed_paths>("allowed_paths", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretSetAcl", fields};
};

template <>
struct RecordTraits<ipc::method::SecretSetInventory> {
  using R = ipc::method::SecretSetInventory;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::patch>("patch", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretSetInventory", fields};
};

template <>
struct RecordTraits<ipc::method::SecretSetField> {
  using R = ipc::method::SecretSetField;
  // Five or six keys result: without a label the output goes from "kind" straight to "value_b64".
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::field>("field", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::label, skip_if_none>("label", Presence::Defaulted),
      field<&R::value_b64>("value_b64", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretSetField", fields};
};

template <>
struct RecordTraits<ipc::method::SecretMergeField> {
  using R = ipc::method::SecretMergeField;
  // Two rows can drop out, so the encoded form has six to eight keys. A plain merge with neither
  // `source_field` nor `label` writes source, target, field, kind, consume and role.
  static constexpr FieldDesc fields[] = {
      field<&R::source>("source", Presence::Required),
      field<&R::source_field, skip_if_none>("source_field", Presence::Defaulted),
      field<&R::target>("target", Presence::Required),
      field<&R::field>("field", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::label, skip_if_none>("label", Presence::Defaulted),
      field<&R::consume>("consume", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretMergeField", fields};
};

template <>
struct RecordTraits<ipc::method::SecretRetype> {
  using R = ipc::method::SecretRetype;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretRetype", fields};
};

template <>
struct RecordTraits<ipc::method::SecretRemoveField> {
  using R = ipc::method::SecretRemoveField;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::field>("field", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretRemoveField", fields};
};

template <>
struct RecordTraits<ipc::method::SecretEditField> {
  using R = ipc::method::SecretEditField;
  // In a pure rename, `new_name` holds text, `new_kind` is null, "new_label" is missing and
  // `clear_label` is false: six keys. Giving the row for `new_label` the rule of its neighbours
  // would add a null key to the encoded form.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::field>("field", Presence::Required),
      field<&R::new_name>("new_name", Presence::Optional),
      field<&R::new_kind>("new_kind", Presence::Optional),
      field<&R::new_label, skip_if_none>("new_label", Presence::Defaulted),
      field<&R::clear_label>("clear_label", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretEditField", fields};
};

template <>
struct RecordTraits<ipc::method::SecretReorderFields> {
  using R = ipc::method::SecretReorderFields;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::order>("order", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SecretReorderFields", fields};
};

template <>
struct RecordTraits<ipc::method::AddWithFields> {
  using R = ipc::method::AddWithFields;
  // Inside the member pointer, `R::fields` means the request's vector, not this array of the same
  // name. Its row uses write_only_field, which takes no presence rule; the other rows can serve
  // both directions, but because of this one the request cannot be read back in full.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::scope>("scope", Presence::Optional),
      field<&R::purpose>("purpose", Presence::Optional),
      field<&R::value_b64>("value_b64", Presence::Required),
      write_only_field<&R::fields>("fields"),
  };
  static constexpr RecordDesc desc{"struct variant Method::AddWithFields", fields};
};

template <>
struct RecordTraits<ipc::method::AddFieldWithValue> {
  using R = ipc::method::AddFieldWithValue;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::field>("field", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::label, skip_if_none>("label", Presence::Defaulted),
      field<&R::value_b64>("value_b64", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::AddFieldWithValue", fields};
};

template <>
struct RecordTraits<ipc::method::UpdateMetadata> {
  using R = ipc::method::UpdateMetadata;
  // There are thirteen rows, and eleven keys remain when `expires_at` and `pinned` are both
  // absent. Each `clear_` flag is written whether or not its value is, so "clear_expires_at" can
  // appear without "expires_at" before it.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::add_tags>("add_tags", Presence::Required),
      field<&R::remove_tags>("remove_tags", Presence::Required),
      field<&R::notes>("notes", Presence::Optional),
      field<&R::clear_notes>("clear_notes", Presence::Required),
      field<&R::env>("env", Presence::Optional),
      field<&R::clear_env>("clear_env", Presence::Required),
      field<&R::tier>("tier", Presence::Optional),
      field<&R::clear_tier>("clear_tier", Presence::Required),
      field<&R::expires_at, skip_if_none>("expires_at", Presence::Defaulted),
      field<&R::clear_expires_at>("clear_expires_at", Presence::Required),
      field<&R::pinned, skip_if_none>("pinned", Presence::Defaulted),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::UpdateMetadata", fields};
};

template <>
struct RecordTraits<ipc::method::UpdateBasics> {
  using R = ipc::method::UpdateBasics;
  // All five keys are present in every request. Clearing only the purpose writes purpose null,
  // clear_purpose true, scope null and clear_scope false; the flags are what separate the two
  // nulls.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::purpose>("purpose", Presence::Optional),
      field<&R::clear_purpose>("clear_purpose", Presence::Required),
      field<&R::scope>("scope", Presence::Optional),
      field<&R::clear_scope>("clear_scope", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::UpdateBasics", fields};
};

template <>
struct RecordTraits<ipc::method::SetRotation> {
  using R = ipc::method::SetRotation;
  // An interval of 30 is written as 30 with clear false; removing it is null with clear true.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::interval_days>("interval_days", Presence::Optional),
      field<&R::clear>("clear", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SetRotation", fields};
};

}  // namespace tovrik_proto::codec
