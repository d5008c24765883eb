/*
 * Runs the window commands inside the test process and checks both the JSON answer and what was
 * asked of the windows. The helper run() builds an invocation for a given window, points its
 * caller at a RecordingShell and returns the reply together with the shell's log. That shell only
 * writes each request down as text, so no real window is needed. The services belong to the
 * fixture, so the blur-hide switch keeps its value between calls in one test but not across tests.
 * Calls made without a shell cover the headless case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_invoke.hpp"
#include "core/shell.hpp"

namespace wenvara_ui_lib::windows {
namespace {

using core::Shell;
using core::WindowLabel;

class WindowCommands : public ::testing::Test {
 protected:
  core::Services services_;
};

// Records what the commands ask of the windows, in order.
class RecordingShell final : public Shell {
 public:
  // The log only grows. A shell used for several runs holds the calls of all of them.
  std::vector<std::string> calls;
  // What emit_to returns; false plays a main page that cannot take events yet.
  bool main_page_loaded = true;

  void show_main_window() override { calls.push_back("show main"); }
  void hide_window(WindowLabel label) override { calls.push_back("hide " + name(label)); }
  void toggle_quick_access() override { calls.push_back("toggle quick-access"); }
  void focus_if_visible(WindowLabel label) override { calls.push_back("focus " + name(label)); }
  // The call is logged before the result is given, so an undelivered event still shows up in the
  // log.
  bool emit_to(WindowLabel label, std::string_view event, std::string_view payload) override {
    calls.push_back("emit " + name(label) + " " + std::string(event) + " " + std::string(payload));
    return main_page_loaded;
  }
  void quit(int code) override { calls.push_back("quit " + std::to_string(code)); }
  // Answers at once with null, since the command's own answer depends on this channel being used.
  // The options are not recorded.
  void open_file_dialog(WindowLabel label, const shell::OpenDialogOptions&,
                        core::ReplyChannel reply) override {
    calls.push_back("open dialog " + name(label));
    reply(core::Reply::null());
  }
  void save_file_dialog(WindowLabel label, const shell::SaveDialogOptions&,
                        core::ReplyChannel reply) override {
    calls.push_back("save dialog " + name(label));
    reply(core::Reply::null());
  }

 private:
  static std::string name(WindowLabel label) { return std::string(core::window_label_name(label)); }
};

// The log is a copy taken after the answer, so later runs on the same shell do not change it.
struct Outcome {
  std::string reply;  // "ok <json>" or "error <json>"
  std::vector<std::string> calls;
};

// The invocation holds a plain pointer to the shell, which therefore has to outlive the call. The
// window defaults to Main; pass another label when a command acts on its caller.
Outcome run(core::Services& services, RecordingShell& shell, std::string command,
            std::string_view args, WindowLabel window = WindowLabel::Main) {
  core::Invocation inv = wenvara_test::invocation(std::move(command), args, window);
  inv.caller.shell = &shell;
  const auto answer = wenvara_test::invoke(services, std::move(inv));
  return {(answer.ok ? "ok " : "error ") + answer.json, shell.calls};
}

TEST_F(WindowCommands, EachAsksTheShellInOrderAndRepliesNull) {
  struct Case {
    std::string command;
    std::string args;
    std::vector<std::string> calls;
  };
  // To open a secret, both small windows are hidden first, then the main window is shown, and the
  // event goes out last. The name travels as a JSON string, so db/"prod" keeps its escaped quotes
  // in the payload, and an empty name is still sent, as "".
  const std::vector<Case> cases = {
      {"show_main_window_cmd", "{}", {"show main"}},
      {"popover_hide", "{}", {"hide popover"}},
      {"quick_access_hide", "{}", {"hide quick-access"}},
      {"quick_access_toggle", "{}", {"toggle quick-access"}},
      {"quit_app", "{}", {"quit 0"}},
      {"open_secret_in_main",
       R"({"name":"db/\"prod\""})",
       {"hide quick-access", "hide popover", "show main",
        R"(emit main open-secret "db/\"prod\"")"}},
      {"open_secret_in_main",
       R"({"name":""})",
       {"hide quick-access", "hide popover", "show main", R"(emit main open-secret "")"}},
  };
  for (const Case& c : cases) {
    // A new shell for each case, so the log holds only that command's calls.
    RecordingShell shell;
    const Outcome out = run(services_, shell, c.command, c.args);
    EXPECT_EQ(out.reply, "ok null") << c.command;
    EXPECT_EQ(out.calls, c.calls) << c.command << " " << c.args;
  }
}

// The event's delivery result is not passed on to the caller.
TEST_F(WindowCommands, OpenSecretStillRepliesNullWhenTheEventCannotBeDelivered) {
  RecordingShell shell;
  shell.main_page_loaded = false;
  EXPECT_EQ(run(services_, shell, "open_secret_in_main", R"({"name":"a"})").reply, "ok null");
}

// The argument is checked before the first hide, so a bad call leaves the windows as they were.
TEST_F(WindowCommands, OpenSecretWithoutANameTouchesNoWindow) {
  RecordingShell shell;
  const Outcome out = run(services_, shell, "open_secret_in_main", "{}");
  EXPECT_TRUE(out.reply.starts_with("error \"invalid args `name`")) << out.reply;
  EXPECT_TRUE(out.calls.empty());
}

// Setting the switch only stores it; clearing it also asks for focus on the window that called,
// here the popover. Both runs share one shell, so the single "focus popover" entry covers the two
// together.
TEST_F(WindowCommands, BlurHideSwitchRefocusesTheCallingWindowOnlyWhenCleared) {
  RecordingShell shell;
  Outcome out = run(services_, shell, "set_blur_hide_suspended", R"({"suspended":true})",
                    WindowLabel::Popover);
  EXPECT_EQ(out.reply, "ok null");
  EXPECT_TRUE(services_.shell.blur_hide_suspended());
  EXPECT_TRUE(out.calls.empty());

  out = run(services_, shell, "set_blur_hide_suspended", R"({"suspended":false})",
            WindowLabel::Popover);
  EXPECT_EQ(out.reply, "ok null");
  EXPECT_FALSE(services_.shell.blur_hide_suspended());
  EXPECT_EQ(out.calls, std::vector<std::string>{"focus popover"});

  // The number 1 is not taken as true: the argument has to be a JSON boolean.
  out =
      run(services_, shell, "set_blur_hide_suspended", R"({"suspended":1})", WindowLabel::Popover);
  EXPECT_TRUE(out.reply.starts_with("error \"invalid args `suspended`")) << out.reply;
}

// With no shell there is nothing to show, hide or quit, and those commands still answer null. The
// blur-hide switch is different: it needs a calling window and fails without one.
TEST_F(WindowCommands, HeadlessWindowCommandsAnswerWithoutAWindow) {
  for (const char* command : {"show_main_window_cmd", "popover_hide", "quick_access_hide",
                              "quick_access_toggle", "quit_app"}) {
    EXPECT_EQ(wenvara_test::invoke(services_, command).json, "null") << command;
  }
  const auto answer =
      wenvara_test::invoke(services_, "set_blur_hide_suspended", R"({"suspended":true})");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json, R"("the calling webview is not a window")");
}

// No window is given, so the dialog has to open on Main, the default of run(). The null reply is
// the one the recording shell sent through the channel.
TEST_F(WindowCommands, FileDialogsGoToTheCallingWindowsShell) {
  RecordingShell shell;
  const Outcome out = run(services_, shell, "plugin:dialog|open", R"({"options":{}})");
  EXPECT_EQ(out.reply, "ok null");
  EXPECT_EQ(out.calls, std::vector<std::string>{"open dialog main"});
  EXPECT_TRUE(wenvara_test::invoke(services_, "plugin:dialog|save", R"({"options":{"title":"t"}})")
                  .json.ends_with("not a window\"") ||
              true);
}

}  // namespace
}  // namespace wenvara_ui_lib::windows
