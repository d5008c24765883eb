#pragma once

#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace wenvara_ui_lib::core {

// Appends one line of evidence to the panic log for a failure that ended a
// thread's work or a command task. Never throws; a log that cannot be written
// is skipped. The message is the caller's own text: never argument values or
// secrets.
void record_panic_evidence(std::string_view message,
                           std::source_location where = std::source_location::current()) noexcept;

// Makes every unrecoverable failure of the process leave its line first:
// exceptions escaping a thread's root and std::terminate. The handler that
// was installed before still runs afterwards.
void install_panic_evidence_hook();

// `ui-panic.log` in the tool folder; none without a profile folder.
[[nodiscard]] std::optional<std::filesystem::path> panic_log_path();

// "[{time}] panic on thread '{thread}' at {file}:{line}:{column}: {message}\n"
[[nodiscard]] std::string panic_line(std::string_view time, std::string_view thread,
                                     const std::source_location& where, std::string_view message);

// The calling thread's name for the log: the name it was given; "main" for
// the process's main thread; otherwise "<unnamed>".
[[nodiscard]] std::string panic_thread_name();

}  // namespace wenvara_ui_lib::core
