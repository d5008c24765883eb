#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ipc/endpoint.hpp"
#include "secrets/arg_kinds.hpp"
#include "secrets/daemon_step.hpp"
#include "tovrik_proto/secret_meta.hpp"
#include "tovrik_proto/secret_stats.hpp"

// A secret's earlier values: when each was replaced and how long it was
// (never the value), and making one of them current again.

namespace wenvara_ui_lib::secrets {

struct RestoreHistoryEntry {
  Text name;
  std::uint32_t index = 0;  // the daemon's handle, passed back unchanged
};

using SecretHistory = std::vector<tovrik_proto::SecretHistoryEntry>;

// The entries in the daemon's order.
Task<SecretHistory> secret_history_list(const ipc::Endpoint& daemon, std::string name);
Task<tovrik_proto::SecretMeta> secret_history_restore(const ipc::Endpoint& daemon,
                                                      RestoreHistoryEntry in);

}  // namespace wenvara_ui_lib::secrets
