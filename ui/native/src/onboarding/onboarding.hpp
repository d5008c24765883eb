#pragma once

#include <span>
#include <string>

namespace wenvara_ui_lib::onboarding {

// Whether the user should be led through first-time setup: the process was
// started with "--launch-onboarding", or neither the vault file
// (`TOVRIK_VAULT_PATH`, else `vault.tovrik` in the tool folder) nor the
// installation marker (`install.json` there) exists. False without a profile
// folder. Reads the file system anew on every call.
[[nodiscard]] bool should_launch_onboarding();

// The same test over the given command line (program name first).
[[nodiscard]] bool should_launch_onboarding(std::span<const std::string> args);

}  // namespace wenvara_ui_lib::onboarding
