/*
 * Decides whether a command sent by a page may run, from the calling window's label, the command
 * key and the list of keys the shell has code for. A key without the plugin: prefix goes straight
 * to the application; the others must come from ACL_WINDOW, be in the fixed GRANTED table and be
 * in the caller's list, tested in that order. The result is only a verdict: nothing is run here
 * and no state is kept, so the dispatcher must act on the variant it gets.
 */
#include "shell/acl.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace wenvara_ui_lib::shell {
namespace {

// The default sets of the shell's nine core groups plus the file dialogs;
// nothing that changes a window, no message dialogs, no global shortcuts.
constexpr std::array<std::string_view, 95> GRANTED = {
    // app
    "plugin:app|version",
    "plugin:app|name",
    "plugin:app|identifier",
    "plugin:app|bundle_type",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    "plugin:app|supports_multiple_windows",
    "plugin:app|shell_version",
    // event
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:event|emit",
    "plugin:event|emit_to",
    // image
    "plugin:image|new",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|rgba",
    "plugin:image|size",
    // menu
    "plugin:menu|new",
    "plugin:menu|append",
    "plugin:menu|prepend",
    "plugin:menu|insert",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|items",
    "plugin:menu|get",
    "plugin:menu|popup",
    "plugin:menu|create_default",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|is_enabled",
    "plugin:menu|set_enabled",
    "plugin:menu|set_accelerator",
    "plugin:menu|is_checked",
    "plugin:menu|set_checked",
    "plugin:menu|set_icon",
    "plugin:menu|text",
    "plugin:menu|set_text",
    // path
    "plugin:path|resolve_directory",
    "plugin:path|resolve",
    "plugin:path|normalize",
    "plugin:path|join",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|basename",
    "plugin:path|is_absolute",
    // resources
    "plugin:resources|close",
    // tray
    "plugin:tray|new",
    "plugin:tray|get_by_id",
    "plugin:tray|remove_by_id",
    "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template",
    "plugin:tray|set_icon_with_as_template",
    "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path",
    "plugin:tray|set_title",
    "plugin:tray|set_tooltip",
    "plugin:tray|set_visible",
    // webview
    "plugin:webview|get_all_webviews",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:webview|internal_toggle_devtools",
    // window: read-only queries, dragging and the title bar's maximize toggle
    "plugin:window|scale_factor",
    "plugin:window|inner_position",
    "plugin:window|outer_position",
    "plugin:window|inner_size",
    "plugin:window|outer_size",
    "plugin:window|is_fullscreen",
    "plugin:window|is_minimized",
    "plugin:window|is_maximized",
    "plugin:window|is_focused",
    "plugin:window|is_decorated",
    "plugin:window|is_resizable",
    "plugin:window|is_maximizable",
    "plugin:window|is_minimizable",
    "plugin:window|is_closable",
    "plugin:window|is_visible",
    "plugin:window|is_enabled",
    "plugin:window|is_always_on_top",
    "plugin:window|title",
    "plugin:window|theme",
    "plugin:window|current_monitor",
    "plugin:window|primary_monitor",
    "plugin:window|monitor_from_point",
    "plugin:window|available_monitors",
    "plugin:window|cursor_position",
    "plugin:window|get_all_windows",
    "plugin:window|activity_name",
    "plugin:window|scene_identifier",
    "plugin:window|start_dragging",
    "plugin:window|internal_toggle_maximize",
    // dialog
    "plugin:dialog|open",
    "plugin:dialog|save",
};

// Exact, case-sensitive match by linear scan, so neither list needs sorting. There are no
// wildcards: a new grant has to be added under its full key.
bool contains(std::span<const std::string_view> keys, std::string_view key) {
  return std::ranges::find(keys, key) != keys.end();
}

}  // namespace

// The span views a constant with static storage, so callers may keep it.
std::span<const std::string_view> granted_plugin_commands() {
  return GRANTED;
}

// Looks at the prefix alone: an unknown key such as plugin:foo|bar still counts and is gated,
// while Plugin:app|version differs in case and is treated as an application command.
bool is_plugin_command(std::string_view command) {
  return command.starts_with("plugin:");
}

AclDecision check_command(std::string_view window_label, std::string_view command,
                          std::span<const std::string_view> implemented) {
  // Returns before the window label is looked at, so application commands pass from any window.
  if (!is_plugin_command(command)) return RunAppCommand{};
  // A wrong window and an ungranted key give the same text: plugin:app|version from a window
  // labelled other is refused as not allowed, although the key itself is granted.
  if (window_label != ACL_WINDOW || !contains(GRANTED, command)) {
    return RefuseCommand{fmt::format("Command {} not allowed by ACL", command)};
  }
  // Tested after the grant, so only ACL_WINDOW is told "not found", and only about keys granted to
  // it.
  if (!contains(implemented, command)) {
    return RefuseCommand{fmt::format("Command {} not found", command)};
  }
  return RunPluginCommand{};
}

}  // namespace wenvara_ui_lib::shell
