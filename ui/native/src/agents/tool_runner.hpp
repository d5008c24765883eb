#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "ipc/ui_ipc_error.hpp"

// Runs the tovrik command-line tool for the commands that only need to know
// whether it succeeded.

namespace wenvara_ui_lib::agents {

inline constexpr std::string_view kToolMissing =
    "the `tovrik` command could not be found \u2014 reinstall Wenvara";

// "running {path}: {system text}" for a tool that could not be started.
[[nodiscard]] std::string start_failure(const std::filesystem::path& tool, std::string_view why);

// The blocking body: success, or the failure text (tool missing, not
// started, or the failure line of a non-zero exit with "the command failed"
// as fallback). Standard output is never looked at.
[[nodiscard]] std::expected<void, std::string> run_tovrik_blocking(core::ChildRuns& runs,
                                                                   std::vector<std::string> args);

// `run_tovrik_blocking` on the blocking pool: a failure text becomes Daemon
// {code, text}; a body that threw, NotReachable "<local>" "task panicked: …".
asio::awaitable<std::expected<void, ipc::UiIpcError>> run_tovrik(core::Services& svc,
                                                                 std::vector<std::string> args,
                                                                 std::string_view code);

}  // namespace wenvara_ui_lib::agents
