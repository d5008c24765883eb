#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ipc/endpoint.hpp"
#include "secrets/arg_kinds.hpp"
#include "secrets/daemon_step.hpp"
#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/secret_meta.hpp"

// A secret's descriptive metadata: tags, notes, environment and tier, its
// expiry, its pin and its rotation interval. Values and clear flags pass on
// as given; reconciling them is the daemon's.

namespace wenvara_ui_lib::secrets {

struct UpdateSecretMetadata {
  Text name;
  std::vector<std::string> add_tags;
  std::vector<std::string> remove_tags;
  OptionalText notes;
  Flag clear_notes = false;
  std::optional<tovrik_proto::SecretEnv> env;
  Flag clear_env = false;
  std::optional<tovrik_proto::SecretTier> tier;
  Flag clear_tier = false;
};

struct SetSecretExpiry {
  Text name;
  OptionalText expires_at;
};

struct SetSecretPinned {
  Text name;
  Flag pinned = false;
};

struct SetRotation {
  Text name;
  OptionalCount interval_days;
  Flag clear = false;
};

// What an expiry text asks for: nothing but white space (or none) clears the
// expiry; any other text is sent exactly as typed.
struct ExpiryChange {
  std::optional<std::string> expires_at;
  bool clear = false;
  friend bool operator==(const ExpiryChange&, const ExpiryChange&) = default;
};
[[nodiscard]] ExpiryChange expiry_change(std::optional<std::string> text);

Task<tovrik_proto::SecretMeta> update_secret_metadata(const ipc::Endpoint& daemon,
                                                      UpdateSecretMetadata in);
Task<tovrik_proto::SecretMeta> set_secret_expiry(const ipc::Endpoint& daemon, SetSecretExpiry in);
// Only the pin changes; the expiry is left alone.
Task<tovrik_proto::SecretMeta> set_secret_pinned(const ipc::Endpoint& daemon, SetSecretPinned in);
// Any interval is passed on; bounds are the page's and the daemon's.
Task<tovrik_proto::SecretMeta> set_rotation(const ipc::Endpoint& daemon, SetRotation in);

}  // namespace wenvara_ui_lib::secrets
