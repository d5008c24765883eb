/*
 * Checks which commands a window may call and which plugin commands are granted at all. A decision
 * takes the window, the command and the list of plugin commands the shell implements, and ends in
 * one of three outcomes: an application command, a plugin command to run, or a refusal with its
 * text. The tests turn that outcome into a short string so that a table can hold it. The second
 * test ties the two lists together: what the shell implements must be among the granted commands.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "shell/acl.hpp"

namespace wenvara_ui_lib::shell {
namespace {

// Handed to check_command as an argument, so "granted" and "implemented" can differ:
// plugin:menu|new is granted but not in here.
constexpr std::array<std::string_view, 7> IMPLEMENTED = {
    "plugin:app|version",    "plugin:event|listen",
    "plugin:event|unlisten", "plugin:path|resolve_directory",
    "plugin:path|join",      "plugin:dialog|open",
    "plugin:dialog|save"};

// A readable form of a decision for the tables.
std::string outcome(const AclDecision& decision) {
  if (std::holds_alternative<RunAppCommand>(decision)) return "app";
  if (std::holds_alternative<RunPluginCommand>(decision)) return "run";
  return "refused: " + std::get<RefuseCommand>(decision).error;
}

// The grant is checked before the implementation: plugin:menu|new is "not found" for main but "not
// allowed" for popover. Window names match exactly, so "Main" has no grants. The prefix alone
// makes a plugin command, so a bare "plugin:" is refused by the ACL, while an unknown name without
// it goes through as an application command.
TEST(Acl, Decisions) {
  const struct {
    std::string_view window;
    std::string_view command;
    std::string_view expected;
  } cases[] = {
      {"main", "plugin:dialog|open", "run"},
      {"main", "plugin:app|version", "run"},
      {"main", "plugin:event|listen", "run"},
      // Not granted to any window.
      {"main", "plugin:dialog|message",
       "refused: Command plugin:dialog|message not allowed by ACL"},
      {"main", "plugin:window|hide", "refused: Command plugin:window|hide not allowed by ACL"},
      {"main", "plugin:global-shortcut|register",
       "refused: Command plugin:global-shortcut|register not allowed by ACL"},
      {"main", "plugin:", "refused: Command plugin: not allowed by ACL"},
      // Granted only to the main window.
      {"popover", "plugin:event|listen", "refused: Command plugin:event|listen not allowed by ACL"},
      {"quick-access", "plugin:app|version",
       "refused: Command plugin:app|version not allowed by ACL"},
      {"Main", "plugin:dialog|open", "refused: Command plugin:dialog|open not allowed by ACL"},
      // Granted, but this shell does not have it.
      {"main", "plugin:menu|new", "refused: Command plugin:menu|new not found"},
      {"popover", "plugin:menu|new", "refused: Command plugin:menu|new not allowed by ACL"},
      // The application's own commands are not gated.
      {"popover", "vault_status", "app"},
      {"quick-access", "no_such_command", "app"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(check_command(c.window, c.command, IMPLEMENTED)), c.expected)
        << c.window << " " << c.command;
  }
}

TEST(Acl, GrantedListByGroup) {
  std::set<std::string_view> unique;
  std::map<std::string, int> per_group;
  for (const std::string_view key : granted_plugin_commands()) {
    EXPECT_TRUE(unique.insert(key).second) << key;
    ASSERT_TRUE(key.starts_with("plugin:")) << key;
    const auto bar = key.find('|');
    // Without the bar the subtraction below would start from npos and take the whole rest of the
    // key as the group.
    ASSERT_NE(bar, std::string_view::npos) << key;
    // The prefix "plugin:" is 7 characters long. In "plugin:path|join" the bar is at 11, so 11 - 7
    // = 4 characters give "path".
    ++per_group[std::string(key.substr(7, bar - 7))];
  }
  EXPECT_EQ(per_group, (std::map<std::string, int>{{"app", 8},
                                                   {"event", 4},
                                                   {"image", 5},
                                                   {"menu", 22},
                                                   {"path", 8},
                                                   {"resources", 1},
                                                   {"tray", 12},
                                                   {"webview", 4},
                                                   {"window", 29},
                                                   {"dialog", 2}}));
  // Every command the shell implements is one the main window may call.
  for (const std::string_view key : IMPLEMENTED)
    EXPECT_TRUE(unique.contains(key)) << key;
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
