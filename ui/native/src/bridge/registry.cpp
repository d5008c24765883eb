/*
 * Merges the command tables of the subsystems into one list sorted by name, which the dispatcher
 * searches for each call. build does the sorting and rejects duplicates, find relies on both, and
 * app_registry holds the program's single instance.
 */
#include "bridge/registry.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "agents/commands.hpp"
#include "approvals/commands.hpp"
#include "audit/commands.hpp"
#include "backup/commands.hpp"
#include "breach/commands.hpp"
#include "browser/commands.hpp"
#include "clipboard/commands.hpp"
#include "core/stderr_print.hpp"
#include "diagnostics/commands.hpp"
#include "health/commands.hpp"
#include "import/commands.hpp"
#include "onboarding/commands.hpp"
#include "organisation/commands.hpp"
#include "otp_live/commands.hpp"
#include "reveal/commands.hpp"
#include "secrets/commands.hpp"
#include "settings/commands.hpp"
#include "shell/acl.hpp"
#include "shell/commands.hpp"
#include "sync/commands.hpp"
#include "update/commands.hpp"
#include "vault/commands.hpp"
#include "windows/commands.hpp"

namespace wenvara_ui_lib::bridge {

std::expected<Registry, std::string> Registry::build(
    std::initializer_list<std::span<const core::Command>> tables) {
  Registry r;
  for (std::span<const core::Command> table : tables) {
    r.commands_.insert(r.commands_.end(), table.begin(), table.end());
  }
  // The order serves two readers: equal names become neighbours for the check below, and find can
  // search by halves. Names b, a, b sort to a, b, b, and the pair of b is reported.
  std::ranges::sort(r.commands_, {}, &core::Command::name);
  const auto twice = std::ranges::adjacent_find(r.commands_, {}, &core::Command::name);
  if (twice != r.commands_.end()) {
    return std::unexpected(fmt::format("command {} is registered twice", twice->name));
  }
  for (const core::Command& c : r.commands_) {
    if (shell::is_plugin_command(c.name)) r.shell_.push_back(c.name);
  }
  return r;
}

const core::Command* Registry::find(std::string_view name) const {
  // lower_bound gives the first name not less than the one sought, so the match must still be
  // confirmed: "backup" could land on "backup_export" and has to yield null. The pointer returned
  // refers into commands_ and lives no longer than the registry.
  const auto it = std::ranges::lower_bound(commands_, name, {}, &core::Command::name);
  return it != commands_.end() && it->name == name ? &*it : nullptr;
}

const Registry& app_registry() {
  // Built on the first call and kept until the program ends; the language makes this
  // initialisation run once even when threads race to it.
  static const Registry registry = [] {
    auto built = Registry::build({
        shell::commands(),       windows::commands(),   settings::commands(),
        onboarding::commands(),  vault::commands(),     reveal::commands(),
        clipboard::commands(),   otp_live::commands(),  organisation::commands(),
        secrets::commands(),     health::commands(),    breach::commands(),
        agents::commands(),      approvals::commands(), sync::commands(),
        diagnostics::commands(), browser::commands(),   update::commands(),
        import::commands(),      audit::commands(),     backup::commands(),
    });
    // A name registered twice is a mistake in the tables themselves, so the program prints it and
    // stops.
    if (!built) {
      core::print_stderr("{}\n", built.error());
      std::abort();
    }
    return std::move(*built);
  }();
  return registry;
}

}  // namespace wenvara_ui_lib::bridge
