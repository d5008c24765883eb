/*
 * Declares the secret queries and the record that carries one secret together with its usage. Each
 * query is a task that takes the endpoint by reference, so the endpoint must outlive the awaited
 * task, while names and scopes are passed by value and belong to the call.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ipc/endpoint.hpp"
#include "secrets/daemon_step.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/secret_meta.hpp"
#include "tovrik_proto/secret_stats.hpp"

namespace wenvara_ui_lib::secrets {

// A secret and its usage, as the detail page reads it.
struct SecretDescription {
  tovrik_proto::SecretMeta secret;
  tovrik_proto::SecretStats stats;
};

using SecretList = std::vector<tovrik_proto::SecretMeta>;

// The daemon's lists, in its order.
Task<SecretList> list_secrets(const ipc::Endpoint& daemon, std::optional<std::string> scope);
Task<SecretList> rotation_due(const ipc::Endpoint& daemon, std::int64_t within_days);
Task<SecretList> list_deleted_secrets(const ipc::Endpoint& daemon);
Task<SecretDescription> describe_secret(const ipc::Endpoint& daemon, std::string name);

}  // namespace wenvara_ui_lib::secrets

namespace tovrik_proto::codec {

// Lets the codec handle SecretDescription by field name; both fields are Required, and the
// specialization must be visible wherever the record is encoded or decoded.
template <>
struct RecordTraits<wenvara_ui_lib::secrets::SecretDescription> {
  using R = wenvara_ui_lib::secrets::SecretDescription;
  static constexpr FieldDesc fields[] = {
      field<&R::secret>("secret", Presence::Required),
      field<&R::stats>("stats", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct SecretDescription", fields};
};

}  // namespace tovrik_proto::codec
