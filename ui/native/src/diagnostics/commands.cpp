/*
 * Gathers what the support report needs from the settings, the daemon, the presence provider, the
 * clock and the build, and gives the page the finished text.
 */
#include "diagnostics/commands.hpp"

#include <array>
#include <string>

#include "core/runtime.hpp"
#include "diagnostics/report.hpp"
#include "shell/placement.hpp"
#include "tovrik_presence/provider.hpp"
#include "tovrik_proto/timestamp.hpp"

namespace wenvara_ui_lib::diagnostics {
namespace {

using ipc::UiIpcError;

// The page puts the text on the clipboard itself.
asio::awaitable<std::expected<std::string, UiIpcError>> copy_diagnostic_json(core::NoArgs,
                                                                             core::Services& svc) {
  ReportInputs in;
  in.config = settings::load();
  // The status is a plain value with its own daemon_reachable flag, so this step has no error
  // branch.
  in.status = co_await ipc::status(svc.daemon);
  // Asking polkit can take seconds: never on a command worker.
  const tovrik_presence::PresenceProvider* provider = svc.presence;
  auto capability = co_await core::try_blocking(svc.runtime, "biometrics",
                                                [provider] { return provider->capability(); });
  // A capability that could not be obtained is replaced by the unavailable one, so the report
  // keeps its biometrics part and the command does not fail for it.
  in.presence = capability ? std::move(*capability) : tovrik_presence::unavailable_capability();
  in.generated_at = tovrik_proto::now_ts();
  in.ui_version = shell::APP_VERSION;
  co_return report_text(in);
}

constexpr std::array kCommands = {
    core::command<&copy_diagnostic_json>("copy_diagnostic_json"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::diagnostics
