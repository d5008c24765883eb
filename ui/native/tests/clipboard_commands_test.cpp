/*
 * Runs the copy_sensitive_text command two ways: through in-process services that hold a fake
 * clipboard, and through the headless tool beside a fake daemon. A successful copy puts the text
 * on the clipboard, answers with a change count and schedules a delayed clear, so the fixture
 * shortens the delay and the tests sleep past it. The refusal tables compare the whole JSON
 * answer, which separates bad arguments from a clipboard that cannot be written.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "command_invoke.hpp"
#include "fake_clipboard.hpp"
#include "fake_daemon.hpp"
#include "temp_dir.hpp"
#include "tool_run.hpp"
#include "wipe_watch.hpp"

namespace wenvara_ui_lib::clipboard {
namespace {

using namespace std::chrono_literals;

class CopySensitiveText : public ::testing::Test {
 protected:
  CopySensitiveText() {
    services_.clipboard.host.store(&clipboard_);
    // The tests sleep 400 ms, eight times this delay, so the clear has ample time to run before
    // the content is checked.
    services_.clipboard_clear_delay = 50ms;
  }
  // Declared before services_, which keeps a pointer to it, so it is destroyed after them.
  wenvara_test::FakeClipboard clipboard_;
  core::Services services_;
};

TEST_F(CopySensitiveText, CopiesThroughTheBookkeepingAndClearsWhenUnchanged) {
  wenvara_test::WipeWatch watch;
  const auto copied =
      wenvara_test::invoke(services_, "copy_sensitive_text", R"({"text":"maple-orbit-7"})");
  ASSERT_TRUE(copied.ok) << copied.json;
  // The count is 1 because this is the first successful write through this fixture's services.
  EXPECT_EQ(copied.json, R"({"clipboard_change_count":1})");
  EXPECT_EQ(clipboard_.content(), "maple-orbit-7");
  EXPECT_TRUE(watch.wiped("maple-orbit-7"));
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(clipboard_.content(), "");

  // Text the user copied meanwhile is left alone.
  ASSERT_TRUE(wenvara_test::invoke(services_, "copy_sensitive_text", R"({"text":"x"})").ok);
  // This has to happen before the 50 ms delay ends. The clear then finds "mine" instead of "x" and
  // leaves it.
  clipboard_.user_copies("mine");
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(clipboard_.content(), "mine");
}

TEST_F(CopySensitiveText, RefusalsAndFailures) {
  struct Case {
    const char* args;
    bool attached;
    const char* json;
  };
  // The first two rows are refused while the arguments are read, so an attached clipboard makes no
  // difference. The third has good arguments and fails only because the host pointer is null.
  const Case cases[] = {
      {"{}", true,
       R"("invalid args `text` for command `copy_sensitive_text`: command copy_sensitive_text missing required key text")"},
      {R"({"text":7})", true,
       R"("invalid args `text` for command `copy_sensitive_text`: invalid type: integer `7`, expected a string")"},
      {R"({"text":"abc"})", false,
       R"({"code":"clipboard_write_failed","kind":"daemon","message":"clipboard write failed: no clipboard: the GTK main loop is not running"})"},
  };
  for (const Case& c : cases) {
    services_.clipboard.host.store(c.attached ? &clipboard_ : nullptr);
    const auto answer = wenvara_test::invoke(services_, "copy_sensitive_text", c.args);
    EXPECT_FALSE(answer.ok) << c.args;
    EXPECT_EQ(answer.json, c.json) << c.args;
  }
  // No value at all means nothing was written; a copy followed by its clear would have left an
  // empty string instead.
  EXPECT_EQ(clipboard_.content(), std::nullopt);
}

// The headless tool has no clipboard: the copy fails with its own error, and
// neither a refusal nor a failure says anything to the daemon.
TEST(CopySensitiveTextTool, FailsWithoutAClipboardAndSendsNothing) {
  wenvara_test::TempDir dir;
  wenvara_test::FakeDaemon daemon("{}");
  const std::pair<const char*, const char*> cases[] = {
      {R"({"text":null})",
       R"("invalid args `text` for command `copy_sensitive_text`: invalid type: null, expected a string")"},
      {R"({"text":"abc"})",
       R"({"code":"clipboard_write_failed","kind":"daemon","message":"clipboard write failed: no clipboard: the GTK main loop is not running"})"},
  };
  for (const auto& [args, json] : cases) {
    const wenvara_test::ToolRun run =
        wenvara_test::run_invoke({"copy_sensitive_text", args},
                                 wenvara_test::tool_environment(dir.path(), daemon.socket_path()));
    EXPECT_EQ(run.exit_code, 1) << args;
    EXPECT_EQ(run.out, std::string(json) + "\n") << args;
  }
  // Checked after both runs, so it covers the refused arguments and the failed write alike.
  EXPECT_TRUE(daemon.requests().empty());
}

}  // namespace
}  // namespace wenvara_ui_lib::clipboard
