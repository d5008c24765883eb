#pragma once

#include <span>
#include <string_view>

#include <asio/awaitable.hpp>

#include "bridge/invocation.hpp"

namespace wenvara_ui_lib::bridge {

// Runs inside the dispatcher, before it returns.
using SyncHandler = Reply (*)(const Invocation&);
// Runs as a task of its own on the runtime's workers.
using AsyncHandler = asio::awaitable<Reply> (*)(const Invocation&);

struct CommandEntry {
  std::string_view name;
  SyncHandler sync = nullptr;  // exactly one of the two is set
  AsyncHandler async = nullptr;
};

// The command whose name matches exactly, or nullptr.
[[nodiscard]] const CommandEntry* find_command(std::string_view name);

// Takes the invocation over and answers it when the name is a command;
// otherwise returns false and leaves the answer ("Command {} not found") to
// the shell.
bool invoke_handler(Invocation& inv);

// The shell's answer to a name that is no command.
[[nodiscard]] Reply not_found(std::string_view name);

}  // namespace wenvara_ui_lib::bridge
