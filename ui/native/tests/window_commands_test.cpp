#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "bridge/shell.hpp"
#include "invocation_testing.hpp"
#include "shell/placement.hpp"

namespace wenvara_ui_lib::bridge {
namespace {

// Records what the commands ask of the windows, in order.
class RecordingShell final : public Shell {
 public:
  std::vector<std::string> calls;
  bool main_page_loaded = true;

  void show_main_window() override { calls.push_back("show main"); }
  void hide_window(WindowLabel label) override { calls.push_back("hide " + name(label)); }
  void toggle_quick_access() override { calls.push_back("toggle quick-access"); }
  void focus_if_visible(WindowLabel label) override { calls.push_back("focus " + name(label)); }
  bool emit_to(WindowLabel label, std::string_view event, std::string_view payload) override {
    calls.push_back("emit " + name(label) + " " + std::string(event) + " " + std::string(payload));
    return main_page_loaded;
  }
  void quit(int code) override { calls.push_back("quit " + std::to_string(code)); }

 private:
  static std::string name(WindowLabel label) { return std::string(window_label_name(label)); }
};

struct Outcome {
  std::string reply;  // "ok <json>" or "error <json>"
  std::vector<std::string> calls;
};

Outcome run(RecordingShell& shell, std::string command, std::string_view args,
            WindowLabel window = WindowLabel::Main) {
  Invocation inv = test::invocation(std::move(command), args);
  inv.window = window;
  inv.shell = &shell;
  std::string reply = "<none>";
  inv.reply = [&reply](Reply r) { reply = (r.ok ? "ok " : "error ") + r.json; };
  EXPECT_TRUE(invoke_handler(inv));
  return {reply, shell.calls};
}

TEST(WindowCommands, EachAsksTheShellInOrderAndRepliesNull) {
  struct Case {
    std::string command;
    std::string args;
    std::vector<std::string> calls;
  };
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
    RecordingShell shell;
    const Outcome out = run(shell, c.command, c.args);
    EXPECT_EQ(out.reply, "ok null") << c.command;
    EXPECT_EQ(out.calls, c.calls) << c.command << " " << c.args;
  }
}

TEST(WindowCommands, OpenSecretStillRepliesNullWhenTheEventCannotBeDelivered) {
  RecordingShell shell;
  shell.main_page_loaded = false;
  EXPECT_EQ(run(shell, "open_secret_in_main", R"({"name":"a"})").reply, "ok null");
}

TEST(WindowCommands, OpenSecretWithoutANameTouchesNoWindow) {
  RecordingShell shell;
  const Outcome out = run(shell, "open_secret_in_main", "{}");
  EXPECT_TRUE(out.reply.starts_with("error \"invalid args `name`")) << out.reply;
  EXPECT_TRUE(out.calls.empty());
}

TEST(WindowCommands, BlurHideSwitchRefocusesTheCallingWindowOnlyWhenCleared) {
  RecordingShell shell;
  Outcome out =
      run(shell, "set_blur_hide_suspended", R"({"suspended":true})", WindowLabel::Popover);
  EXPECT_EQ(out.reply, "ok null");
  EXPECT_TRUE(shell::blur_hide_suspended());
  EXPECT_TRUE(out.calls.empty());

  out = run(shell, "set_blur_hide_suspended", R"({"suspended":false})", WindowLabel::Popover);
  EXPECT_EQ(out.reply, "ok null");
  EXPECT_FALSE(shell::blur_hide_suspended());
  EXPECT_EQ(out.calls, std::vector<std::string>{"focus popover"});

  out = run(shell, "set_blur_hide_suspended", R"({"suspended":1})", WindowLabel::Popover);
  EXPECT_TRUE(out.reply.starts_with("error \"invalid args `suspended`")) << out.reply;
}

TEST(WindowCommands, HeadlessWindowCommandsAnswerWithoutAWindow) {
  for (const char* command : {"show_main_window_cmd", "popover_hide", "quick_access_hide",
                              "quick_access_toggle", "quit_app"}) {
    Invocation inv = test::invocation(command, "{}");
    std::string reply;
    inv.reply = [&reply](Reply r) { reply = r.json; };
    ASSERT_TRUE(invoke_handler(inv));
    EXPECT_EQ(reply, "null") << command;
  }
  Invocation inv = test::invocation("set_blur_hide_suspended", R"({"suspended":true})");
  Reply reply;
  inv.reply = [&reply](Reply r) { reply = std::move(r); };
  ASSERT_TRUE(invoke_handler(inv));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.json, R"("the calling webview is not a window")");
}

}  // namespace
}  // namespace wenvara_ui_lib::bridge
