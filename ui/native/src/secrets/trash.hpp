#pragma once

#include <string>

#include "core/command.hpp"
#include "core/services.hpp"
#include "ipc/endpoint.hpp"
#include "secrets/arg_kinds.hpp"
#include "secrets/daemon_step.hpp"
#include "tovrik_proto/secret_meta.hpp"

// Moving a secret to the trash and back, destroying it for good, and copying
// it under a new name. Names go to the daemon as given; it alone refuses.

namespace wenvara_ui_lib::secrets {

struct PurgeSecret {
  Text name;
  Text confirmed_name;
  Text reason;  // for the presence prompt only; never sent
};

struct DuplicateSecret {
  Text name;
  Text new_name;
};

Task<core::Null> soft_delete_secret(const ipc::Endpoint& daemon, std::string name);
Task<core::Null> restore_secret(const ipc::Endpoint& daemon, std::string name);

// The copy's metadata as the daemon reports it.
Task<tovrik_proto::SecretMeta> duplicate_secret(const ipc::Endpoint& daemon, DuplicateSecret in);

// The typed name must equal the name byte for byte (confirmation_mismatch),
// then the user confirms their presence, then `purge_prepare` issues a
// one-time token that `purge` hands straight back. Nothing is retried; the
// token never leaves this call.
Task<core::Null> purge_secret(core::Services& svc, PurgeSecret in);

}  // namespace wenvara_ui_lib::secrets
