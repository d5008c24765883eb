/*
 * Restarts the daemon by running stop, kill and start one after the other, and falls back to the
 * tool's service install when the start ran but did not succeed.
 */
#include "agents/restart.hpp"

#include <unistd.h>

#include <vector>

#include <fmt/format.h>

#include "agents/failure_line.hpp"
#include "agents/tool_lookup.hpp"
#include "agents/tool_runner.hpp"
#include "core/child_process.hpp"

namespace wenvara_ui_lib::agents {

std::expected<void, std::string> restart_daemon_blocking(core::ChildRuns& runs) {
  const std::string unit(kDaemonUnit);
  // The outcome is dropped because a unit that is not running, or no process to kill, must not end
  // the restart.
  const std::vector<std::string> stop{"--user", "stop", unit};
  (void)core::run_program(runs, kServiceManager, stop);
  // Only our own user's daemon, by its exact name: a privileged caller must
  // not end other users' daemons.
  const std::vector<std::string> kill{"-KILL", "-x", "-u", std::to_string(::getuid()),
                                      std::string(kDaemonImage)};
  (void)core::run_program(runs, kKiller, kill);

  const std::vector<std::string> start{"--user", "start", unit};
  const auto started = core::run_program(runs, kServiceManager, start);
  // A service manager that cannot be spawned at all returns here, so the install below is tried
  // only after a start that ran and failed.
  if (!started)
    return std::unexpected(fmt::format("spawn {}: {}", kServiceManager, started.error()));
  if (started->succeeded()) return {};

  const auto tool = tovrik_binary();
  if (!tool) return std::unexpected(std::string(kToolMissing));
  const std::vector<std::string> install{"install", "--service-only"};
  const auto installed = core::run_child(runs, *tool, install);
  if (!installed) return std::unexpected(start_failure(*tool, installed.error()));
  if (installed->succeeded()) return {};
  // The fallback text is used when the install wrote nothing but white space to standard error.
  return std::unexpected(failure_line(installed->err, "could not start the daemon"));
}

}  // namespace wenvara_ui_lib::agents
