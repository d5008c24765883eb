#pragma once

#include <optional>
#include <vector>

#include "core/command.hpp"
#include "ipc/endpoint.hpp"
#include "secrets/arg_kinds.hpp"
#include "secrets/args.hpp"
#include "secrets/daemon_step.hpp"
#include "secrets/random_source.hpp"

// Creating secrets and replacing their values. Every buffer that holds a
// value in plain text or base64 is wiping storage, so each is zeroed on
// every path, failed checks and failed steps included.

namespace wenvara_ui_lib::secrets {

struct AddSecret {
  Text name;
  Text kind;
  OptionalText scope;
  OptionalText purpose;
  ValueText value;
  Flag never_reveal = false;
};

// The generator's settings come as flat arguments, read in this order.
struct GenerateAndAddSecret {
  Text name;
  Text kind;
  OptionalText scope;
  OptionalText purpose;
  OptionalCount length;
  OptionalFlag lowercase;
  OptionalFlag uppercase;
  OptionalFlag digits;
  OptionalFlag symbols;
  Flag never_reveal = false;
  OptionalText style;
  OptionalCount words;
};

struct AddSecretWithFields {
  Text name;
  Text kind;
  OptionalText scope;
  OptionalText purpose;
  OptionalValueText value;
  std::optional<GenerateSpec> generate;
  std::vector<NewFieldInput> fields;
  Flag never_reveal = false;
  std::optional<CreateMetadata> metadata;
};

struct UpdateSecretValue {
  Text name;
  ValueText value;
};

struct GenerateAndReplaceSecretValue {
  Text name;
  OptionalCount length;
  OptionalFlag lowercase;
  OptionalFlag uppercase;
  OptionalFlag digits;
  OptionalFlag symbols;
  OptionalText style;
  OptionalCount words;
};

// Kind check, `add`, then view protection when asked; a failed protection
// step is returned and the secret stays.
Task<core::Null> add_secret(const ipc::Endpoint& daemon, AddSecret in);
Task<core::Null> generate_and_add_secret(const ipc::Endpoint& daemon, GenerateAndAddSecret in,
                                         const RandomSource& random);

// Checks, `add_with_fields`, then the follow-up steps whose input is present;
// a failed follow-up step deletes the new secret again (create_rolled_back),
// or leaves it when that delete fails too (create_incomplete).
Task<core::Null> add_secret_with_fields(const ipc::Endpoint& daemon, AddSecretWithFields in,
                                        const RandomSource& random);

// `update` with the given value; only the empty text is refused.
Task<core::Null> update_secret_value(const ipc::Endpoint& daemon, UpdateSecretValue in);
Task<core::Null> generate_and_replace_secret_value(const ipc::Endpoint& daemon,
                                                   GenerateAndReplaceSecretValue in,
                                                   const RandomSource& random);

}  // namespace wenvara_ui_lib::secrets
