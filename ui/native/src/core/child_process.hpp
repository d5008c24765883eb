#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Starting a helper program and collecting what it said. Never through a
// shell: the program gets its arguments as a vector, reads /dev/null, and
// inherits none of our descriptors.

namespace wenvara_ui_lib::core {

struct ChildOutcome {
  int exit_code = -1;  // -1: ended by a signal, which counts as a failure
  std::string out;
  std::string err;

  [[nodiscard]] bool succeeded() const { return exit_code == 0; }
};

// Runs `program` with `args` and waits, without a time limit, until it has
// exited and both of its outputs are drained. The error is the system's text
// for why the program could not be started.
[[nodiscard]] std::expected<ChildOutcome, std::string> run_child(
    const std::filesystem::path& program, std::span<const std::string> args);

// The first executable regular file named `name` in a `PATH`-style list
// (":"-separated). Empty and relative entries are skipped: they would name
// the current folder, where anyone could plant a program of that name.
[[nodiscard]] std::optional<std::filesystem::path> find_in_path(std::string_view name,
                                                                std::string_view path_list);

// `find_in_path` over this process's `PATH`; `run_child` with the result, or
// the system's "No such file or directory" text when there is none.
[[nodiscard]] std::expected<ChildOutcome, std::string> run_program(
    std::string_view name, std::span<const std::string> args);

// Captured bytes as text: every invalid UTF-8 sequence becomes U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

}  // namespace wenvara_ui_lib::core
