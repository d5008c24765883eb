#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ipc/endpoint.hpp"
#include "secrets/arg_kinds.hpp"
#include "secrets/daemon_step.hpp"
#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/secret_meta.hpp"

// Editing a secret's fields, its kind and its purpose and scope. Each sends
// one request built from its arguments as given and answers with the changed
// secret; which edits are allowed is the daemon's to say.

namespace wenvara_ui_lib::secrets {

struct SetSecretField {
  Text name;
  Text field;
  tovrik_proto::FieldKind kind = tovrik_proto::FieldKind::Text;
  OptionalText label;
  ValueText value;
};

struct EditSecretField {
  Text name;
  Text field;
  OptionalText new_name;
  std::optional<tovrik_proto::FieldKind> new_kind;
  OptionalText new_label;
  OptionalFlag clear_label;
};

struct RemoveSecretField {
  Text name;
  Text field;
};

struct ReorderSecretFields {
  Text name;
  std::vector<std::string> order;
};

struct MergeSecretField {
  Text source;
  OptionalText source_field;
  Text target;
  Text field;
  tovrik_proto::FieldKind kind = tovrik_proto::FieldKind::Text;
  OptionalText label;
  OptionalFlag consume;
};

struct RetypeSecret {
  Text name;
  tovrik_proto::SecretKind kind = tovrik_proto::SecretKind::ApiKey;
};

struct EditSecretBasics {
  Text name;
  OptionalText purpose;
  Flag clear_purpose = false;
  OptionalText scope;
  Flag clear_scope = false;
};

using tovrik_proto::SecretMeta;

// The value and its base64 text are wiping storage, released once the reply
// is in, whatever it was.
Task<SecretMeta> set_secret_field(const ipc::Endpoint& daemon, SetSecretField in);
Task<SecretMeta> edit_secret_field(const ipc::Endpoint& daemon, EditSecretField in);
Task<SecretMeta> remove_secret_field(const ipc::Endpoint& daemon, RemoveSecretField in);
Task<SecretMeta> reorder_secret_fields(const ipc::Endpoint& daemon, ReorderSecretFields in);
// The value moves inside the daemon; it never passes through here.
Task<SecretMeta> merge_secret_field(const ipc::Endpoint& daemon, MergeSecretField in);
Task<SecretMeta> retype_secret(const ipc::Endpoint& daemon, RetypeSecret in);
Task<SecretMeta> edit_secret_basics(const ipc::Endpoint& daemon, EditSecretBasics in);

}  // namespace wenvara_ui_lib::secrets
