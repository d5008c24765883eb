#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace wenvara_ui_lib::shell {

// The only window whose page may call the shell's own commands.
inline constexpr std::string_view ACL_WINDOW = "main";

// Every shell command key ("plugin:<group>|<command>") granted to ACL_WINDOW.
[[nodiscard]] std::span<const std::string_view> granted_plugin_commands();

// Whether a command key names a shell command, which the access list gates;
// the application's own commands are not gated.
[[nodiscard]] bool is_plugin_command(std::string_view command);

struct RunAppCommand {};     // not a shell command: the dispatcher answers it
struct RunPluginCommand {};  // granted, and the shell has it
struct RefuseCommand {
  std::string error;  // the text the page's promise is rejected with
  bool operator==(const RefuseCommand&) const = default;
};
using AclDecision = std::variant<RunAppCommand, RunPluginCommand, RefuseCommand>;

// Decides a call from the page of the window `window_label`. A shell command
// not granted to that window is refused ("Command {} not allowed by ACL"); a
// granted one the shell does not implement (`implemented` lists those it
// does) is "Command {} not found".
[[nodiscard]] AclDecision check_command(std::string_view window_label, std::string_view command,
                                        std::span<const std::string_view> implemented);

}  // namespace wenvara_ui_lib::shell
