#pragma once

#include <sys/types.h>

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/run_groups.hpp"
#include "core/unique_fd.hpp"

// The one way this program starts another: fork and exec with an argument
// vector (never a shell), standard input from /dev/null, no descriptor of
// ours inherited, a clean signal mask and default signal actions, and a
// process group of its own so that a stuck child can be ended together with
// whatever it started.

namespace wenvara_ui_lib::core {

// `find_in_path` (child_process.hpp) over this process's `PATH` (the
// system's default path when it is unset); the error is the system's text for
// a missing file.
[[nodiscard]] std::expected<std::filesystem::path, std::string> find_program(std::string_view name);

// The system's default search path (confstr _CS_PATH).
[[nodiscard]] std::string default_search_path();

// A started child, leader of its own process group. With captured output
// `out` and `err` are the non-blocking read ends of its standard output and
// error; otherwise both go to /dev/null and these stay empty.
struct StartedChild {
  pid_t pid = -1;
  UniqueFd out;
  UniqueFd err;
};

enum class ChildOutput { Capture, Discard };

// Starts `program` with `args`; the error is the system's text for why it
// could not be started. A tool run's `group` entry is given the child's
// group before the program runs a single instruction, so that no death of
// this process finds the run unlisted; it leaves again if the exec fails.
[[nodiscard]] std::expected<StartedChild, std::string> start_child(
    const std::filesystem::path& program, std::span<const std::string> args, ChildOutput output,
    RunGroupEntry* group = nullptr);

// Watches one child for its end, through a process descriptor where the
// kernel has them, else by looking again every few milliseconds. A tool run's
// child comes with its entry among the run groups, which it leaves before
// the child is reaped.
class ExitWatch {
 public:
  explicit ExitWatch(pid_t pid, RunGroupEntry group = {});
  ExitWatch(const ExitWatch&) = delete;
  ExitWatch& operator=(const ExitWatch&) = delete;

  [[nodiscard]] pid_t pid() const { return pid_; }

  // Readable once the child has ended; -1 when there is none to poll.
  [[nodiscard]] int fd() const { return pidfd_.get(); }
  // Whether the child has ended, without reaping it; the error number of a
  // failed waitid.
  [[nodiscard]] std::expected<bool, int> ended() const;
  // Waits until the child ends or `deadline` passes, without reaping it:
  // whether it has ended, or the error number of a failed waitid.
  [[nodiscard]] std::expected<bool, int> wait_ended_until(
      std::chrono::steady_clock::time_point deadline) const;
  // Reaps the child if it has ended: its wait status, none while it runs,
  // or the error number of a failed waitpid.
  [[nodiscard]] std::expected<std::optional<int>, int> reap() const;
  // Waits until the child ends or `deadline` passes.
  [[nodiscard]] std::expected<std::optional<int>, int> wait_until(
      std::chrono::steady_clock::time_point deadline) const;
  // How long one poll may sleep before the child must be looked at again.
  [[nodiscard]] int poll_timeout(std::chrono::steady_clock::time_point deadline) const;
  // Leaves the run groups, for a child about to be reaped elsewhere.
  void leave_group() const { group_.leave(); }

 private:
  pid_t pid_;
  UniqueFd pidfd_;
  mutable RunGroupEntry group_;  // left as the child is reaped, whoever watches
};

// How long a child has after SIGKILL to be reaped before it is handed to
// the background reaper.
inline constexpr std::chrono::milliseconds kKilledReapBound = std::chrono::seconds(2);

// Ends the child's whole process group and reaps the child: SIGTERM first
// and SIGKILL to the group once `grace` has passed or nothing of it runs any
// more, whether or not the child ended on SIGTERM, or SIGKILL at once when
// `grace` is zero. The child is reaped only after the SIGKILL, so the group's
// id cannot have passed to another. A child gone neither way in
// `kKilledReapBound` is handed to the background reaper (`reap_or_hand_off`).
void end_group(const ExitWatch& watch, std::chrono::milliseconds grace);

// Waits up to `bound` for the child to end and reaps it. A child still there
// then (stuck in the kernel, where not even SIGKILL lands until it returns)
// is handed to a thread of its own that reaps it whenever it ends, so no
// caller's thread is held without bound. False when it was handed over.
bool reap_or_hand_off(const ExitWatch& watch, std::chrono::milliseconds bound);

// "could not wait for it: {system text}", for a failed waitpid.
[[nodiscard]] std::string wait_failure(int error);

// How a started child stood when the wait ended.
struct LaunchOutcome {
  enum class State { Exited, Signalled, Running };
  State state = State::Exited;
  int code = 0;  // exit code, or the signal's number
  friend bool operator==(const LaunchOutcome&, const LaunchOutcome&) = default;
};

// Starts a launcher (`program` with `args`) with its output discarded, and
// waits at most `bound` for it to end. A launcher still running then may have
// become the program it opened (a browser, a file manager): it is left to run
// and reaped in the background when it ends. The error is the system's text
// for a failed start, or `wait_failure`.
[[nodiscard]] std::expected<LaunchOutcome, std::string> spawn_and_wait(
    const std::filesystem::path& program, std::span<const std::string> args,
    std::chrono::milliseconds bound);

}  // namespace wenvara_ui_lib::core
