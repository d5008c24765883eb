// Runs the built wenvara-invoke tool as a child process.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/registry.hpp"
#include "tool_run.hpp"

namespace {

// Both usage lines as one text. The tests match it as the end of stderr, because the specific
// reason is printed before it.
constexpr const char* kUsageLine =
    "usage: wenvara-invoke [--window main|popover|quick-access] COMMAND [ARGS_JSON]\n"
    "       wenvara-invoke [--window main|popover|quick-access] COMMAND ARGS_JSON "
    "[-- COMMAND ARGS_JSON]...\n";

using wenvara_test::ToolRun;

// A private settings directory and home, so nothing reads or writes the
// user's own files.
class WenvaraInvoke : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X characters inside the buffer it is given, hence the writable
  // string. If it fails, the fatal assertion skips the test body and dir_ stays empty.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "wenvara-inv-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
  }
  // With an error_code, remove_all reports a failed removal there instead of throwing, so a
  // leftover directory does not fail the test.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Nothing creates no-daemon.sock in the fresh directory, so these runs have no daemon to reach.
  std::vector<std::string> environment() const {
    return wenvara_test::tool_environment(dir_, dir_ / "no-daemon.sock");
  }

  ToolRun invoke(std::vector<std::string> args) const {
    return wenvara_test::run_invoke(std::move(args), environment());
  }

  // GoogleTest builds a new fixture for each test, so settings saved by one test are not seen by
  // the next. Several invoke() calls within one test do share the directory.
  std::filesystem::path dir_;
};

// An unknown command is an ordinary command failure: exit code 1, with the message as a JSON
// string on stdout and nothing on stderr.
TEST_F(WenvaraInvoke, UnknownCommandPrintsTheNotFoundValue) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  // An empty name still counts as a name, which leaves two spaces in the message. Names are
  // matched with their case, and quotes in a name come out escaped, since the line must remain
  // valid JSON.
  const Case cases[] = {
      {{"nope"}, "\"Command nope not found\"\n"},
      {{"--window", "popover", "nope", R"({"name":"x"})"}, "\"Command nope not found\"\n"},
      {{""}, "\"Command  not found\"\n"},
      {{"Get_User_Config"}, "\"Command Get_User_Config not found\"\n"},
      {{"say \"hi\""}, "\"Command say \\\"hi\\\" not found\"\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = invoke(c.args);
    EXPECT_EQ(run.exit_code, 1) << c.args[0];
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// A malformed command line gives exit code 2 and an empty stdout, which sets it apart from a
// command that ran and failed with 1. The unknown name "nope" never gets its not-found message
// here, so the whole line is checked before any command is looked up.
TEST_F(WenvaraInvoke, UsageErrors) {
  // The window label must be exact, so "Main" is refused, and --window is accepted only before the
  // first command. Valid JSON followed by more text, as in {"a":1} x, is refused too.
  const std::vector<std::string> cases[] = {
      {},
      {"--window"},
      {"--window", "main"},
      {"--window", "side", "nope"},
      {"--window", "Main", "nope"},
      {"--frob", "nope"},
      {"nope", "--window", "main"},
      {"nope", "{"},
      {"nope", R"({"a":1} x)"},
      {"nope", "{}", "{}"},
      // In a sequence every command has its ARGS_JSON and the separator
      // stands between commands only.
      {"nope", "--", "nope", "{}"},
      {"nope", "{}", "--", "nope"},
      {"nope", "{}", "--"},
      {"--", "nope", "{}"},
      {"nope", "{}", "--", "--", "nope", "{}"},
      {"nope", "{}", "--", "nope", "{}", "{}"},
      {"nope", "{}", "--", "--window", "main", "nope", "{}"},
      // A bad ARGS_JSON anywhere stops the sequence before it starts.
      {"nope", "{}", "--", "nope", "{"},
  };
  for (const auto& args : cases) {
    // Brackets keep the argument borders visible in a failure message: "nope" and "{" show as
    // [nope][{].
    std::string shown;
    for (const std::string& a : args)
      shown += "[" + a + "]";
    const ToolRun run = invoke(args);
    EXPECT_EQ(run.exit_code, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_TRUE(run.err.starts_with("wenvara-invoke: ")) << shown << run.err;
    EXPECT_TRUE(run.err.ends_with(kUsageLine)) << shown << run.err;
  }
}

// Needs the settings commands in the command table.
TEST_F(WenvaraInvoke, SyncCommandPrintsItsResult) {
  // This looks in the registry linked into the test program, so a build without the command skips
  // the test instead of failing it.
  if (wenvara_ui_lib::bridge::app_registry().find("get_user_config") == nullptr) {
    GTEST_SKIP() << "get_user_config is not in the command table";
  }
  // The settings directory is new and holds no saved file, so these are the built-in values.
  constexpr const char* defaults =
      R"({"screen_record_block":false,"idle_lock_secs":900,"otp_live_window_secs":90,"breach_check_enabled":false})"
      "\n";
  // The first element spells out its type so that the list's type can be deduced; the bare braces
  // after it convert to it. Neither another window label nor an unknown argument changes the
  // result.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"get_user_config"},
                                               {"--window", "quick-access", "get_user_config"},
                                               {"get_user_config", R"({"ignored":[1]})"}}) {
    const ToolRun run = invoke(args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, defaults);
    EXPECT_EQ(run.err, "");
  }
}

// -1 is valid JSON but does not fit an unsigned 32-bit value, so the command fails with exit code
// 1, not with the usage error's 2.
TEST_F(WenvaraInvoke, ArgumentErrorPrintsItAsAJsonString) {
  if (wenvara_ui_lib::bridge::app_registry().find("set_idle_lock_timeout") == nullptr) {
    GTEST_SKIP() << "set_idle_lock_timeout is not in the command table";
  }
  const ToolRun run = invoke({"set_idle_lock_timeout", R"({"seconds":-1})"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out,
            "\"invalid args `seconds` for command `set_idle_lock_timeout`: invalid value: "
            "integer `-1`, expected u32\"\n");
  // The rejected value must not have caused a settings file to be written.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config.json"));
}

// Each command of a sequence prints its own line; the last one's outcome is
// the exit code.
TEST_F(WenvaraInvoke, SequencePrintsOneLinePerCommand) {
  if (wenvara_ui_lib::bridge::app_registry().find("get_user_config") == nullptr) {
    GTEST_SKIP() << "get_user_config is not in the command table";
  }
  // Kept without a line end, so each case can join it with the other output lines.
  const std::string config =
      R"({"screen_record_block":false,"idle_lock_secs":900,"otp_live_window_secs":90,"breach_check_enabled":false})";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
  };
  // A failure in the middle does not stop the sequence or mark it as failed: "nope" followed by
  // get_user_config exits with 0, the reverse order with 1. A single --window in front is enough
  // for a sequence of three commands.
  const Case cases[] = {
      {{"get_user_config", "{}", "--", "nope", "{}"}, 1, config + "\n\"Command nope not found\"\n"},
      {{"nope", "{}", "--", "get_user_config", "{}"},
       0,
       "\"Command nope not found\"\n" + config + "\n"},
      {{"--window", "popover", "nope", "{}", "--", "get_user_config", "{}", "--", "get_user_config",
        "{}"},
       0,
       "\"Command nope not found\"\n" + config + "\n" + config + "\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = invoke(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// Each command runs after the previous one answered, so a later command sees
// what an earlier one saved.
TEST_F(WenvaraInvoke, SequenceRunsInOrder) {
  if (wenvara_ui_lib::bridge::app_registry().find("set_idle_lock_timeout") == nullptr) {
    GTEST_SKIP() << "set_idle_lock_timeout is not in the command table";
  }
  // The setter answers null, then the second command reports 60 where a fresh directory would give
  // 900.
  const ToolRun run =
      invoke({"set_idle_lock_timeout", R"({"seconds":60})", "--", "get_user_config", "{}"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(
      run.out,
      "null\n"
      R"({"screen_record_block":false,"idle_lock_secs":60,"otp_live_window_secs":90,"breach_check_enabled":false})"
      "\n");
}

// Headless, a window command finds no window and still answers.
TEST_F(WenvaraInvoke, WindowCommandWithoutShell) {
  if (wenvara_ui_lib::bridge::app_registry().find("popover_hide") == nullptr) {
    GTEST_SKIP() << "popover_hide is not in the command table";
  }
  // The popover label is accepted although no such window exists in this process.
  const ToolRun run = invoke({"--window", "popover", "popover_hide"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "null\n");
}

}  // namespace
