#pragma once

#include <span>

#include "bridge/dispatcher.hpp"

namespace wenvara_ui_lib::bridge {

// Each subsystem lists its own commands; the dispatcher looks through all.
std::span<const CommandEntry> shell_commands();
std::span<const CommandEntry> window_commands();
std::span<const CommandEntry> vault_commands();
std::span<const CommandEntry> reveal_commands();

}  // namespace wenvara_ui_lib::bridge
