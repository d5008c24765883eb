/*
 * Takes one page call through the access decision, the lookup and the handler. A refusal or an
 * unknown name is answered here; otherwise the invocation moves into the command, which then owes
 * the reply.
 */
#include "bridge/dispatcher.hpp"

#include <variant>

#include <fmt/format.h>

#include "shell/acl.hpp"

namespace wenvara_ui_lib::bridge {

core::Reply not_found(std::string_view name) {
  return core::Reply::error_text(fmt::format("Command {} not found", name));
}

void dispatch(const Registry& registry, core::Services& services, core::Invocation inv) {
  // Decided before the lookup, so a refused name gets the refusal whether or not it is registered.
  const shell::AclDecision decision = shell::check_command(
      core::window_label_name(inv.caller.window), inv.command, registry.shell_commands());
  if (const auto* refused = std::get_if<shell::RefuseCommand>(&decision)) {
    return inv.reply(core::Reply::error_text(refused->error));
  }
  const core::Command* command = registry.find(inv.command);
  if (command == nullptr) return inv.reply(not_found(inv.command));
  command->run(std::move(inv), services);
}

}  // namespace wenvara_ui_lib::bridge
