/*
 * Binds the page's secret commands to the functions that carry them out. Each command has three
 * parts that must agree: an argument record, a field table naming its keys and their presence, and
 * a wrapper listed in the command table. A call is read into the record through its field table,
 * and the wrapper then hands the record on with the service it needs. No state is kept here, and
 * rules that span several arguments are left to the called functions, as the tables judge each key
 * by itself.
 */
#include "secrets/commands.hpp"

#include <array>
#include <utility>
#include <vector>

#include "secrets/arg_kinds.hpp"
#include "secrets/creation.hpp"
#include "secrets/field_edits.hpp"
#include "secrets/history.hpp"
#include "secrets/kinds.hpp"
#include "secrets/listing.hpp"
#include "secrets/metadata.hpp"
#include "secrets/protection.hpp"
#include "secrets/trash.hpp"

namespace wenvara_ui_lib::secrets {
namespace {

// A missing or null scope reaches list_secrets as none, which differs from an empty text.
struct ListArgs {
  OptionalText scope;
};
// The number is signed and not range-checked here, so zero and negative values are passed to
// rotation_due as they come.
struct RotationDueArgs {
  SignedInteger within_days = 0;
};
// Shared by the describe, soft delete, restore and history list commands, so a new key here would
// change all four.
struct NameArgs {
  Text name;
};
// The initial kind only keeps the member defined until the reader fills it; the page must still
// send one.
struct FieldTemplateArgs {
  tovrik_proto::SecretKind kind = tovrik_proto::SecretKind::ApiKey;
  std::vector<std::string> have;
};

}  // namespace
}  // namespace wenvara_ui_lib::secrets

namespace tovrik_proto::codec {
using namespace wenvara_ui_lib::secrets;
// The using-directive above makes the records visible here, including those in the unnamed
// namespace. These specialisations must stay ahead of the command table, which uses them.
template <>
struct RecordTraits<ListArgs> {
  static constexpr FieldDesc fields[] = {field<&ListArgs::scope>("scope", kOptional)};
  static constexpr RecordDesc desc{"struct ListArgs", fields};
};
template <>
struct RecordTraits<RotationDueArgs> {
  // The page's keys are in camel case and the members in snake case; the string is what must match
  // the page.
  static constexpr FieldDesc fields[] = {
      field<&RotationDueArgs::within_days>("withinDays", kRequired)};
  static constexpr RecordDesc desc{"struct RotationDueArgs", fields};
};
template <>
struct RecordTraits<NameArgs> {
  static constexpr FieldDesc fields[] = {field<&NameArgs::name>("name", kRequired)};
  static constexpr RecordDesc desc{"struct NameArgs", fields};
};
template <>
struct RecordTraits<FieldTemplateArgs> {
  // `have` is required, so a page with no fields yet sends an empty list instead of leaving the
  // key out.
  static constexpr FieldDesc fields[] = {
      field<&FieldTemplateArgs::kind>("kind", kRequired),
      field<&FieldTemplateArgs::have>("have", kRequired),
  };
  static constexpr RecordDesc desc{"struct FieldTemplateArgs", fields};
};
// `neverReveal` is required, so the page has to state the choice. Keys are read in table order: if
// `kind` and `neverReveal` are both missing, the error is about `kind`.
template <>
struct RecordTraits<AddSecret> {
  using R = AddSecret;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),   field<&R::kind>("kind", kRequired),
      field<&R::scope>("scope", kOptional), field<&R::purpose>("purpose", kOptional),
      field<&R::value>("value", kRequired), field<&R::never_reveal>("neverReveal", kRequired),
  };
  static constexpr RecordDesc desc{"struct AddSecret", fields};
};
// There is no `value` key, since the value is generated. Settings left out stay unset in the
// record and are not filled in here.
template <>
struct RecordTraits<GenerateAndAddSecret> {
  using R = GenerateAndAddSecret;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::kind>("kind", kRequired),
      field<&R::scope>("scope", kOptional),
      field<&R::purpose>("purpose", kOptional),
      field<&R::length>("length", kOptional),
      field<&R::lowercase>("lowercase", kOptional),
      field<&R::uppercase>("uppercase", kOptional),
      field<&R::digits>("digits", kOptional),
      field<&R::symbols>("symbols", kOptional),
      field<&R::never_reveal>("neverReveal", kRequired),
      field<&R::style>("style", kOptional),
      field<&R::words>("words", kOptional),
  };
  static constexpr RecordDesc desc{"struct GenerateAndAddSecret", fields};
};
// `value` and `generate` are both optional, so the reader accepts both, either or neither;
// add_secret_with_fields receives whichever came. `fields` must be sent even when empty.
template <>
struct RecordTraits<AddSecretWithFields> {
  using R = AddSecretWithFields;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),         field<&R::kind>("kind", kRequired),
      field<&R::scope>("scope", kOptional),       field<&R::purpose>("purpose", kOptional),
      field<&R::value>("value", kOptional),       field<&R::generate>("generate", kOptional),
      field<&R::fields>("fields", kRequired),     field<&R::never_reveal>("neverReveal", kRequired),
      field<&R::metadata>("metadata", kOptional),
  };
  static constexpr RecordDesc desc{"struct AddSecretWithFields", fields};
};
// Both keys are required: a call without `value` is refused and cannot be mistaken for a request
// to empty the secret.
template <>
struct RecordTraits<UpdateSecretValue> {
  using R = UpdateSecretValue;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::value>("value", kRequired),
  };
  static constexpr RecordDesc desc{"struct UpdateSecretValue", fields};
};
// Takes the same optional generator settings as GenerateAndAddSecret but only a name beside them,
// as the secret already exists.
template <>
struct RecordTraits<GenerateAndReplaceSecretValue> {
  using R = GenerateAndReplaceSecretValue;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),           field<&R::length>("length", kOptional),
      field<&R::lowercase>("lowercase", kOptional), field<&R::uppercase>("uppercase", kOptional),
      field<&R::digits>("digits", kOptional),       field<&R::symbols>("symbols", kOptional),
      field<&R::style>("style", kOptional),         field<&R::words>("words", kOptional),
  };
  static constexpr RecordDesc desc{"struct GenerateAndReplaceSecretValue", fields};
};
// The name is asked for twice under separate keys. The reader only demands that both are present;
// it does not compare them.
template <>
struct RecordTraits<PurgeSecret> {
  using R = PurgeSecret;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::confirmed_name>("confirmedName", kRequired),
      field<&R::reason>("reason", kRequired),
  };
  static constexpr RecordDesc desc{"struct PurgeSecret", fields};
};
template <>
struct RecordTraits<DuplicateSecret> {
  using R = DuplicateSecret;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::new_name>("newName", kRequired),
  };
  static constexpr RecordDesc desc{"struct DuplicateSecret", fields};
};
// `index` is required, so a call that omits it is refused instead of falling back to some entry.
template <>
struct RecordTraits<RestoreHistoryEntry> {
  using R = RestoreHistoryEntry;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::index>("index", kRequired),
  };
  static constexpr RecordDesc desc{"struct RestoreHistoryEntry", fields};
};
// Only the label may be left out; changing a field without sending its value goes through
// EditSecretField.
template <>
struct RecordTraits<SetSecretField> {
  using R = SetSecretField;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),   field<&R::field>("field", kRequired),
      field<&R::kind>("kind", kRequired),   field<&R::label>("label", kOptional),
      field<&R::value>("value", kRequired),
  };
  static constexpr RecordDesc desc{"struct SetSecretField", fields};
};
// Each change is optional, so a call with just `name` and `field` is read without error. Unlike
// the clear flags of the other edit records, `clearLabel` may be left out as well.
template <>
struct RecordTraits<EditSecretField> {
  using R = EditSecretField;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),          field<&R::field>("field", kRequired),
      field<&R::new_name>("newName", kOptional),   field<&R::new_kind>("newKind", kOptional),
      field<&R::new_label>("newLabel", kOptional), field<&R::clear_label>("clearLabel", kOptional),
  };
  static constexpr RecordDesc desc{"struct EditSecretField", fields};
};
template <>
struct RecordTraits<RemoveSecretField> {
  using R = RemoveSecretField;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::field>("field", kRequired),
  };
  static constexpr RecordDesc desc{"struct RemoveSecretField", fields};
};
// `order` has to be present, but whether it names the secret's fields completely is not checked at
// this level.
template <>
struct RecordTraits<ReorderSecretFields> {
  using R = ReorderSecretFields;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::order>("order", kRequired),
  };
  static constexpr RecordDesc desc{"struct ReorderSecretFields", fields};
};
// `sourceField` may be left out while the target `field` may not. `consume` is an optional flag,
// so absent remains distinct from false when it reaches merge_secret_field.
template <>
struct RecordTraits<MergeSecretField> {
  using R = MergeSecretField;
  static constexpr FieldDesc fields[] = {
      field<&R::source>("source", kRequired),   field<&R::source_field>("sourceField", kOptional),
      field<&R::target>("target", kRequired),   field<&R::field>("field", kRequired),
      field<&R::kind>("kind", kRequired),       field<&R::label>("label", kOptional),
      field<&R::consume>("consume", kOptional),
  };
  static constexpr RecordDesc desc{"struct MergeSecretField", fields};
};
template <>
struct RecordTraits<RetypeSecret> {
  using R = RetypeSecret;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::kind>("kind", kRequired),
  };
  static constexpr RecordDesc desc{"struct RetypeSecret", fields};
};
// A null text reads the same as a missing one, so null cannot ask for a text to be erased. That is
// why each optional text has a clear flag beside it, and why the page must send both flags.
template <>
struct RecordTraits<EditSecretBasics> {
  using R = EditSecretBasics;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::purpose>("purpose", kOptional),
      field<&R::clear_purpose>("clearPurpose", kRequired),
      field<&R::scope>("scope", kOptional),
      field<&R::clear_scope>("clearScope", kRequired),
  };
  static constexpr RecordDesc desc{"struct EditSecretBasics", fields};
};
// The two tag lists are required even when nothing changes, so an edit of the notes alone still
// sends them empty, along with all three clear flags.
template <>
struct RecordTraits<UpdateSecretMetadata> {
  using R = UpdateSecretMetadata;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::add_tags>("addTags", kRequired),
      field<&R::remove_tags>("removeTags", kRequired),
      field<&R::notes>("notes", kOptional),
      field<&R::clear_notes>("clearNotes", kRequired),
      field<&R::env>("env", kOptional),
      field<&R::clear_env>("clearEnv", kRequired),
      field<&R::tier>("tier", kOptional),
      field<&R::clear_tier>("clearTier", kRequired),
  };
  static constexpr RecordDesc desc{"struct UpdateSecretMetadata", fields};
};
// There is no clear flag here: a missing and a null `expiresAt` both arrive as none, and
// set_secret_expiry cannot tell them apart.
template <>
struct RecordTraits<SetSecretExpiry> {
  using R = SetSecretExpiry;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::expires_at>("expiresAt", kOptional),
  };
  static constexpr RecordDesc desc{"struct SetSecretExpiry", fields};
};
template <>
struct RecordTraits<SetSecretPinned> {
  using R = SetSecretPinned;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::pinned>("pinned", kRequired),
  };
  static constexpr RecordDesc desc{"struct SetSecretPinned", fields};
};
// `clear` is required but the interval is not, so a call with `clear` false and no interval still
// reads as valid and is passed on.
template <>
struct RecordTraits<SetRotation> {
  using R = SetRotation;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::interval_days>("intervalDays", kOptional),
      field<&R::clear>("clear", kRequired),
  };
  static constexpr RecordDesc desc{"struct SetRotation", fields};
};
template <>
struct RecordTraits<SetNeverReveal> {
  using R = SetNeverReveal;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::value>("value", kRequired),
  };
  static constexpr RecordDesc desc{"struct SetNeverReveal", fields};
};
template <>
struct RecordTraits<SetApproval> {
  using R = SetApproval;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::mode>("mode", kRequired),
  };
  static constexpr RecordDesc desc{"struct SetApproval", fields};
};
// Leaving out `allowedPaths` is refused, so a forgotten key can never pass for a list without
// paths.
template <>
struct RecordTraits<SetAcl> {
  using R = SetAcl;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::allowed_paths>("allowedPaths", kRequired),
  };
  static constexpr RecordDesc desc{"struct SetAcl", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::secrets {
namespace {

using core::Services;

// The wrappers are plain functions that return the inner task without awaiting it. Their own
// `args` are gone once they return, so what the task needs is moved into the call.
Task<SecretList> list_secrets_cmd(ListArgs args, Services& svc) {
  return list_secrets(svc.daemon, std::move(args.scope));
}

Task<SecretList> rotation_due_cmd(RotationDueArgs args, Services& svc) {
  return rotation_due(svc.daemon, args.within_days);
}

Task<SecretDescription> describe_secret_cmd(NameArgs args, Services& svc) {
  return describe_secret(svc.daemon, std::move(args.name));
}

// NoArgs has no field table here; the command reads nothing from the page.
Task<SecretList> list_deleted_secrets_cmd(core::NoArgs, Services& svc) {
  return list_deleted_secrets(svc.daemon);
}

// The answer is computed on the spot, so this returns a plain expected instead of a task and
// leaves the services unused.
std::expected<FieldTemplateView, ipc::UiIpcError> field_template_cmd(FieldTemplateArgs args,
                                                                     Services&) {
  return field_template_view(args.kind, args.have);
}

// The whole record is moved on, so the plaintext in it is not copied on the way.
Task<core::Null> add_secret_cmd(AddSecret args, Services& svc) {
  return add_secret(svc.daemon, std::move(args));
}

// The random source is passed in by the wrapper, so the function that generates the value does not
// pick one itself.
Task<core::Null> generate_and_add_secret_cmd(GenerateAndAddSecret args, Services& svc) {
  return generate_and_add_secret(svc.daemon, std::move(args), os_random());
}

// The random source goes along even when the page sent a ready value, because whether to generate
// is known only from the record.
Task<core::Null> add_secret_with_fields_cmd(AddSecretWithFields args, Services& svc) {
  return add_secret_with_fields(svc.daemon, std::move(args), os_random());
}

// No random source here: the new value comes from the page.
Task<core::Null> update_secret_value_cmd(UpdateSecretValue args, Services& svc) {
  return update_secret_value(svc.daemon, std::move(args));
}

Task<core::Null> generate_and_replace_secret_value_cmd(GenerateAndReplaceSecretValue args,
                                                       Services& svc) {
  return generate_and_replace_secret_value(svc.daemon, std::move(args), os_random());
}

using tovrik_proto::SecretMeta;

// Success gives the page a null; it has to list again to see the change.
Task<core::Null> soft_delete_secret_cmd(NameArgs args, Services& svc) {
  return soft_delete_secret(svc.daemon, std::move(args.name));
}

Task<core::Null> restore_secret_cmd(NameArgs args, Services& svc) {
  return restore_secret(svc.daemon, std::move(args.name));
}

// Passes all of the services, not just the daemon connection. The never-reveal, approval and
// access list wrappers do the same; the other daemon wrappers hand over `svc.daemon` alone.
Task<core::Null> purge_secret_cmd(PurgeSecret args, Services& svc) {
  return purge_secret(svc, std::move(args));
}

Task<SecretMeta> duplicate_secret_cmd(DuplicateSecret args, Services& svc) {
  return duplicate_secret(svc.daemon, std::move(args));
}

Task<SecretHistory> secret_history_list_cmd(NameArgs args, Services& svc) {
  return secret_history_list(svc.daemon, std::move(args.name));
}

// The command name follows its history sibling while the record is called RestoreHistoryEntry; the
// table entry below ties the two together.
Task<SecretMeta> secret_history_restore_cmd(RestoreHistoryEntry args, Services& svc) {
  return secret_history_restore(svc.daemon, std::move(args));
}

// From here on the edits answer with a SecretMeta instead of null, so the page receives metadata
// without a second call.
Task<SecretMeta> set_secret_field_cmd(SetSecretField args, Services& svc) {
  return set_secret_field(svc.daemon, std::move(args));
}

Task<SecretMeta> edit_secret_field_cmd(EditSecretField args, Services& svc) {
  return edit_secret_field(svc.daemon, std::move(args));
}

Task<SecretMeta> remove_secret_field_cmd(RemoveSecretField args, Services& svc) {
  return remove_secret_field(svc.daemon, std::move(args));
}

Task<SecretMeta> reorder_secret_fields_cmd(ReorderSecretFields args, Services& svc) {
  return reorder_secret_fields(svc.daemon, std::move(args));
}

// The page's name and the function's name order their words differently, here and in the retype
// command; changing the page's name would break its calls.
Task<SecretMeta> secret_merge_field_cmd(MergeSecretField args, Services& svc) {
  return merge_secret_field(svc.daemon, std::move(args));
}

Task<SecretMeta> secret_retype_cmd(RetypeSecret args, Services& svc) {
  return retype_secret(svc.daemon, std::move(args));
}

Task<SecretMeta> edit_secret_basics_cmd(EditSecretBasics args, Services& svc) {
  return edit_secret_basics(svc.daemon, std::move(args));
}

Task<SecretMeta> update_secret_metadata_cmd(UpdateSecretMetadata args, Services& svc) {
  return update_secret_metadata(svc.daemon, std::move(args));
}

Task<SecretMeta> set_secret_expiry_cmd(SetSecretExpiry args, Services& svc) {
  return set_secret_expiry(svc.daemon, std::move(args));
}

Task<SecretMeta> set_secret_pinned_cmd(SetSecretPinned args, Services& svc) {
  return set_secret_pinned(svc.daemon, std::move(args));
}

Task<SecretMeta> set_rotation_cmd(SetRotation args, Services& svc) {
  return set_rotation(svc.daemon, std::move(args));
}

// Needs the full services, so narrowing this argument to the daemon would not compile against
// set_never_reveal as it is called here.
Task<SecretMeta> set_never_reveal_cmd(SetNeverReveal args, Services& svc) {
  return set_never_reveal(svc, std::move(args));
}

Task<SecretMeta> set_approval_cmd(SetApproval args, Services& svc) {
  return set_approval(svc, std::move(args));
}

Task<SecretMeta> set_acl_cmd(SetAcl args, Services& svc) {
  return set_acl(svc, std::move(args));
}

// A new command needs its record, field table and wrapper above and an entry here; without the
// entry the page cannot reach it. The strings are the page's contract, while the wrappers may be
// renamed freely. Building each entry instantiates the reader for its record, so the field tables
// must already be declared.
constexpr std::array kCommands = {
    core::command<&list_secrets_cmd>("list_secrets"),
    core::command<&rotation_due_cmd>("rotation_due"),
    core::command<&describe_secret_cmd>("describe_secret"),
    core::command<&list_deleted_secrets_cmd>("list_deleted_secrets"),
    core::command<&field_template_cmd>("field_template"),
    core::command<&add_secret_cmd>("add_secret"),
    core::command<&generate_and_add_secret_cmd>("generate_and_add_secret"),
    core::command<&add_secret_with_fields_cmd>("add_secret_with_fields"),
    core::command<&update_secret_value_cmd>("update_secret_value"),
    core::command<&generate_and_replace_secret_value_cmd>("generate_and_replace_secret_value"),
    core::command<&soft_delete_secret_cmd>("soft_delete_secret"),
    core::command<&restore_secret_cmd>("restore_secret"),
    core::command<&purge_secret_cmd>("purge_secret"),
    core::command<&duplicate_secret_cmd>("duplicate_secret"),
    core::command<&secret_history_list_cmd>("secret_history_list"),
    core::command<&secret_history_restore_cmd>("secret_history_restore"),
    core::command<&set_secret_field_cmd>("set_secret_field"),
    core::command<&edit_secret_field_cmd>("edit_secret_field"),
    core::command<&remove_secret_field_cmd>("remove_secret_field"),
    core::command<&reorder_secret_fields_cmd>("reorder_secret_fields"),
    core::command<&secret_merge_field_cmd>("secret_merge_field"),
    core::command<&secret_retype_cmd>("secret_retype"),
    core::command<&edit_secret_basics_cmd>("edit_secret_basics"),
    core::command<&update_secret_metadata_cmd>("update_secret_metadata"),
    core::command<&set_secret_expiry_cmd>("set_secret_expiry"),
    core::command<&set_secret_pinned_cmd>("set_secret_pinned"),
    core::command<&set_rotation_cmd>("set_rotation"),
    core::command<&set_never_reveal_cmd>("set_never_reveal"),
    core::command<&set_approval_cmd>("set_approval"),
    core::command<&set_acl_cmd>("set_acl"),
};

}  // namespace

// The span points into a constant with static storage, so callers may keep it for as long as the
// program runs.
std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::secrets
