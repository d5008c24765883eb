#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/services.hpp"
#include "secrets/arg_kinds.hpp"
#include "secrets/daemon_step.hpp"
#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/secret_meta.hpp"

// How far a secret is protected: view protection, the agents' approval mode
// and the paths it may be used in. A change that lowers protection asks the
// user to confirm their presence first; the reason goes to the prompt only.

namespace wenvara_ui_lib::secrets {

struct SetNeverReveal {
  Text name;
  Flag value = false;
};

struct SetApproval {
  Text name;
  tovrik_proto::ApprovalMode mode = tovrik_proto::ApprovalMode::Always;
};

struct SetAcl {
  Text name;
  std::vector<std::string> allowed_paths;
};

// A mode earlier in always < ask < never is more relaxed.
[[nodiscard]] bool relaxes_approval(tovrik_proto::ApprovalMode current,
                                    tovrik_proto::ApprovalMode next) noexcept;

// Whether `next` lets the secret be used somewhere `current` does not: never
// from an empty (unrestricted) list, always to an empty one, and otherwise
// when some new path equals no current path byte for byte. Paths are not
// normalised: a different case or a trailing separator is another path.
[[nodiscard]] bool widens_access(std::span<const std::string> current,
                                 std::span<const std::string> next);

// Every change, on or off, passes the presence gate first.
Task<tovrik_proto::SecretMeta> set_never_reveal(core::Services& svc, SetNeverReveal in);
// The current state is read first; only a relaxing or widening change passes
// the gate. That state is not kept across the prompt: the daemon applies the
// change to whatever it holds when the change arrives.
Task<tovrik_proto::SecretMeta> set_approval(core::Services& svc, SetApproval in);
Task<tovrik_proto::SecretMeta> set_acl(core::Services& svc, SetAcl in);

}  // namespace wenvara_ui_lib::secrets
