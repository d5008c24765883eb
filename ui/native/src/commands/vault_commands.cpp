#include "bridge/commands.hpp"

namespace wenvara_ui_lib::bridge {

std::span<const CommandEntry> vault_commands() {
  return {};
}

}  // namespace wenvara_ui_lib::bridge
