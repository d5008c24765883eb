#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "command_invoke.hpp"
#include "fake_clipboard.hpp"
#include "wipe_watch.hpp"

namespace wenvara_ui_lib::clipboard {
namespace {

using namespace std::chrono_literals;

class CopySensitiveText : public ::testing::Test {
 protected:
  CopySensitiveText() {
    services_.clipboard.host.store(&clipboard_);
    services_.clipboard_clear_delay = 50ms;
  }
  wenvara_test::FakeClipboard clipboard_;
  core::Services services_;
};

TEST_F(CopySensitiveText, CopiesThroughTheBookkeepingAndClearsWhenUnchanged) {
  wenvara_test::WipeWatch watch;
  const auto copied =
      wenvara_test::invoke(services_, "copy_sensitive_text", R"({"text":"maple-orbit-7"})");
  ASSERT_TRUE(copied.ok) << copied.json;
  EXPECT_EQ(copied.json, R"({"clipboard_change_count":1})");
  EXPECT_EQ(clipboard_.content(), "maple-orbit-7");
  EXPECT_TRUE(watch.wiped("maple-orbit-7"));
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(clipboard_.content(), "");

  // Text the user copied meanwhile is left alone.
  ASSERT_TRUE(wenvara_test::invoke(services_, "copy_sensitive_text", R"({"text":"x"})").ok);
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
  EXPECT_EQ(clipboard_.content(), std::nullopt);
}

}  // namespace
}  // namespace wenvara_ui_lib::clipboard
