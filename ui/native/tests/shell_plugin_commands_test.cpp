/*
 * Runs shell plugin commands through wenvara_test::invoke and compares the answers as exact text.
 * One test walks a table of window, command and JSON arguments against a single Services object;
 * the other makes event calls whose expected ids depend on their order. Because whole answers are
 * compared, a reworded error message fails here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "command_invoke.hpp"

namespace wenvara_ui_lib::shell {
namespace {

using core::WindowLabel;

// The Popover and QuickAccess rows for path and dialog commands get the ACL error where Main gets
// as far as its arguments. The last row shows that Popover is not refused everything:
// screen_capture_state still answers it.
TEST(ShellPluginCommands, PathAndDialogCommandsAreTheMainWindowsOnly) {
  const struct {
    WindowLabel window;
    std::string_view command;
    std::string_view args;
    std::string_view expected;
  } cases[] = {
      {WindowLabel::Main, "plugin:path|join", R"({"paths":["/home/ada/","x.wvbackup"]})",
       R"(ok: "/home/ada/x.wvbackup")"},
      {WindowLabel::Main, "plugin:path|join", R"({"paths":"/a"})",
       R"(error: "invalid args `paths` for command `plugin:path|join`: invalid type: string \"/a\", expected a sequence")"},
      {WindowLabel::Main, "plugin:path|resolve_directory", R"({"directory":11})",
       R"(error: "unknown base directory 11")"},
      {WindowLabel::Main, "plugin:path|resolve_directory", R"({"directory":7,"path":"../x"})",
       R"(error: "the path must stay inside the base directory")"},
      // Accepted for the main window: the options are read (and refused here
      // before any dialog would be shown).
      {WindowLabel::Main, "plugin:dialog|open", R"({"options":{"multiple":"yes"}})",
       R"(error: "invalid args `options` for command `plugin:dialog|open`: invalid type: string \"yes\", expected a boolean")"},
      {WindowLabel::Main, "plugin:dialog|save", R"({})",
       R"(error: "invalid args `options` for command `plugin:dialog|save`: command plugin:dialog|save missing required key options")"},
      {WindowLabel::Popover, "plugin:dialog|open", R"({"options":{}})",
       R"(error: "Command plugin:dialog|open not allowed by ACL")"},
      {WindowLabel::QuickAccess, "plugin:dialog|save", R"({"options":{}})",
       R"(error: "Command plugin:dialog|save not allowed by ACL")"},
      {WindowLabel::Popover, "plugin:path|join", R"({"paths":["a"]})",
       R"(error: "Command plugin:path|join not allowed by ACL")"},
      {WindowLabel::Main, "plugin:path|resolve", R"({})",
       R"(error: "Command plugin:path|resolve not found")"},
      {WindowLabel::Popover, "screen_capture_state", R"({})", R"(ok: "unknown")"},
  };
  core::Services services;
  for (const auto& c : cases) {
    const auto answer = wenvara_test::invoke(services, std::string(c.command), c.args, c.window);
    // The prefix keeps a success and a failure with the same JSON apart. The JSON stays encoded,
    // so a string result keeps its quotes: ok: "/home/ada/x.wvbackup".
    EXPECT_EQ((answer.ok ? "ok: " : "error: ") + answer.json, c.expected)
        << c.command << " " << c.args;
  }
}

// Both listen calls go to the same Services, so the first must answer 1 and the second 2. The
// event calls here pass no arguments.
TEST(ShellPluginCommands, ListenIdsCountUpPerProgram) {
  core::Services services;
  EXPECT_EQ(wenvara_test::invoke(services, "plugin:event|listen").json, "1");
  EXPECT_EQ(wenvara_test::invoke(services, "plugin:event|listen").json, "2");
  EXPECT_EQ(wenvara_test::invoke(services, "plugin:event|unlisten").json, "null");
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
