#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/child_runs.hpp"

// Restarting the vault daemon: through its systemd user unit, with the
// tool's service install as the last resort.

namespace wenvara_ui_lib::agents {

inline constexpr std::string_view kDaemonUnit = "tovrikd.service";
inline constexpr std::string_view kDaemonImage = "tovrikd";
inline constexpr std::string_view kServiceManager = "systemctl";
inline constexpr std::string_view kKiller = "pkill";

// Blocking: stop the unit and kill our own user's daemon by its exact name
// (both ignored), start the unit; when that start fails, `tovrik install
// --service-only`. Success, or the failure text.
[[nodiscard]] std::expected<void, std::string> restart_daemon_blocking(core::ChildRuns& runs);

}  // namespace wenvara_ui_lib::agents
