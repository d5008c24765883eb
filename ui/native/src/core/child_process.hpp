#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/child_runs.hpp"

// Running a helper program and collecting what it said, through the one
// start of spawn.hpp.

namespace wenvara_ui_lib::core {

struct ChildOutcome {
  int exit_code = -1;  // -1: ended by a signal, which counts as a failure
  std::string out;
  std::string err;

  [[nodiscard]] bool succeeded() const { return exit_code == 0; }
};

// How long a child may run and how much it may write to each stream before
// its whole process group is ended.
struct ChildLimits {
  std::chrono::milliseconds time;
  std::size_t output;
};
inline constexpr ChildLimits kChildLimits{.time = std::chrono::minutes(2),
                                          .output = std::size_t{4} << 20};

// How long a run's child has to end on SIGTERM when the runs are ended,
// before SIGKILL.
inline constexpr std::chrono::milliseconds kQuitGrace{500};

// Runs `program` with `args`, counted among `runs`, and waits until it has
// exited. What it wrote before it exited is its output; a process it left
// behind holding the pipes is not waited for. When `runs` are ended the
// child's group gets SIGTERM, then SIGKILL after `kQuitGrace`. The error is
// the system's text for why it could not be started, `wait_failure`
// (spawn.hpp), or a plain text for a child stopped at one of the limits or
// because the runs were ended.
[[nodiscard]] std::expected<ChildOutcome, std::string> run_child(
    ChildRuns& runs, const std::filesystem::path& program, std::span<const std::string> args,
    const ChildLimits& limits = kChildLimits);

// The first executable regular file named `name` in a `PATH`-style list
// (":"-separated). Empty and relative entries are skipped: they would name
// the current folder, where anyone could plant a program of that name.
[[nodiscard]] std::optional<std::filesystem::path> find_in_path(std::string_view name,
                                                                std::string_view path_list);

// `run_child` with the program `find_program` (spawn.hpp) finds, or the
// system's "No such file or directory" text when there is none.
[[nodiscard]] std::expected<ChildOutcome, std::string> run_program(
    ChildRuns& runs, std::string_view name, std::span<const std::string> args);

// Captured bytes as text: every invalid UTF-8 sequence becomes U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

}  // namespace wenvara_ui_lib::core
