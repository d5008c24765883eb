#include "secrets/commands.hpp"

#include <array>
#include <utility>
#include <vector>

#include "secrets/arg_kinds.hpp"
#include "secrets/creation.hpp"
#include "secrets/kinds.hpp"
#include "secrets/listing.hpp"

namespace wenvara_ui_lib::secrets {
namespace {

struct ListArgs {
  OptionalText scope;
};
struct RotationDueArgs {
  SignedInteger within_days = 0;
};
struct NameArgs {
  Text name;
};
struct FieldTemplateArgs {
  tovrik_proto::SecretKind kind = tovrik_proto::SecretKind::ApiKey;
  std::vector<std::string> have;
};

}  // namespace
}  // namespace wenvara_ui_lib::secrets

namespace tovrik_proto::codec {
using namespace wenvara_ui_lib::secrets;
template <>
struct RecordTraits<ListArgs> {
  static constexpr FieldDesc fields[] = {field<&ListArgs::scope>("scope", kOptional)};
  static constexpr RecordDesc desc{"struct ListArgs", fields};
};
template <>
struct RecordTraits<RotationDueArgs> {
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
  static constexpr FieldDesc fields[] = {
      field<&FieldTemplateArgs::kind>("kind", kRequired),
      field<&FieldTemplateArgs::have>("have", kRequired),
  };
  static constexpr RecordDesc desc{"struct FieldTemplateArgs", fields};
};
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
template <>
struct RecordTraits<UpdateSecretValue> {
  using R = UpdateSecretValue;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", kRequired),
      field<&R::value>("value", kRequired),
  };
  static constexpr RecordDesc desc{"struct UpdateSecretValue", fields};
};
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
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::secrets {
namespace {

using core::Services;

Task<SecretList> list_secrets_cmd(ListArgs args, Services& svc) {
  return list_secrets(svc.daemon, std::move(args.scope));
}

Task<SecretList> rotation_due_cmd(RotationDueArgs args, Services& svc) {
  return rotation_due(svc.daemon, args.within_days);
}

Task<SecretDescription> describe_secret_cmd(NameArgs args, Services& svc) {
  return describe_secret(svc.daemon, std::move(args.name));
}

Task<SecretList> list_deleted_secrets_cmd(core::NoArgs, Services& svc) {
  return list_deleted_secrets(svc.daemon);
}

std::expected<FieldTemplateView, ipc::UiIpcError> field_template_cmd(FieldTemplateArgs args,
                                                                     Services&) {
  return field_template_view(args.kind, args.have);
}

Task<core::Null> add_secret_cmd(AddSecret args, Services& svc) {
  return add_secret(svc.daemon, std::move(args));
}

Task<core::Null> generate_and_add_secret_cmd(GenerateAndAddSecret args, Services& svc) {
  return generate_and_add_secret(svc.daemon, std::move(args), os_random());
}

Task<core::Null> add_secret_with_fields_cmd(AddSecretWithFields args, Services& svc) {
  return add_secret_with_fields(svc.daemon, std::move(args), os_random());
}

Task<core::Null> update_secret_value_cmd(UpdateSecretValue args, Services& svc) {
  return update_secret_value(svc.daemon, std::move(args));
}

Task<core::Null> generate_and_replace_secret_value_cmd(GenerateAndReplaceSecretValue args,
                                                       Services& svc) {
  return generate_and_replace_secret_value(svc.daemon, std::move(args), os_random());
}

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
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::secrets
