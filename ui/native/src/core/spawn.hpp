#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wenvara_ui_lib::core {

// `find_in_path` (child_process.hpp) over this process's `PATH` (the
// system's default path when it is unset); the error is the system's text for
// a missing file.
[[nodiscard]] std::expected<std::filesystem::path, std::string> find_program(std::string_view name);

// How a started child stood when the wait ended.
struct LaunchOutcome {
  enum class State { Exited, Signalled, Running };
  State state = State::Exited;
  int code = 0;  // exit code, or the signal's number
  friend bool operator==(const LaunchOutcome&, const LaunchOutcome&) = default;
};

// Starts `program` with `args` (no shell), standard input from /dev/null
// and its output discarded, no descriptor of ours inherited, and waits at
// most `bound` for it to end. A child still running then is left to run and
// reaped in the background when it ends. The error is the system's text for
// a failed start.
[[nodiscard]] std::expected<LaunchOutcome, std::string> spawn_and_wait(
    const std::filesystem::path& program, std::span<const std::string> args,
    std::chrono::milliseconds bound);

}  // namespace wenvara_ui_lib::core
