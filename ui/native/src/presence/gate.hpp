#pragma once

#include <expected>
#include <string>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_presence/provider.hpp"

namespace wenvara_ui_lib::presence {

// Asks the user to confirm their presence with the reason on the prompt, on
// the blocking pool. Proceed, or: declined → Daemon "biometrics_denied";
// no prompt / prompt failed → Daemon "biometrics_failed" with its text; the
// task itself failed → NotReachable "<local>".
asio::awaitable<std::expected<void, ipc::UiIpcError>> require_biometric(core::Services& svc,
                                                                        std::string reason);

// The presence answer of one prompt, run as its own blocking task; an
// unexpected failure of the task gives "biometrics task panicked: {}".
asio::awaitable<std::expected<tovrik_presence::PresenceAnswer, std::string>> presence_check_task(
    core::Services& svc, std::string reason);

}  // namespace wenvara_ui_lib::presence
