/*
 * Drives the settings and shell commands through the dispatcher and compares the exact JSON
 * replies, then looks at the stored config or the service state behind them. One fixture serves
 * two suites through aliases, so both share the same call helper. Tests that touch the config
 * build a TempHome first, because the commands read and write under it. Failure cases check the
 * reply and also that nothing else changed: the file keeps its text and the live codes stay
 * granted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "command_invoke.hpp"
#include "otp_live/grants.hpp"
#include "settings/user_config.hpp"
#include "temp_home.hpp"

namespace wenvara_ui_lib::settings {
namespace {

namespace fs = std::filesystem;
using settings::UserConfig;
using wenvara_test::EnvGuard;
using wenvara_test::read_text;
using wenvara_test::TempHome;
using wenvara_test::write_text;

// Runs commands through the dispatcher; `args` absent stands for a byte
// body. The reply is "ok: <json>" or "error: <json>".
class Commands : public ::testing::Test {
 protected:
  // Folds success and failure into one string, so a single comparison covers both the status and
  // the JSON. Passing nullopt for args sends a byte body, which is not the same as the default
  // empty object.
  std::string call(std::string_view command, std::optional<std::string_view> args = "{}") {
    const auto answer = wenvara_test::invoke(services_, std::string(command), args);
    return (answer.ok ? "ok: " : "error: ") + answer.json;
  }
  // Googletest builds a new fixture object for each test, so grants and the active shortcut do not
  // carry over from one test to the next.
  core::Services services_;
};
using SettingsCommands = Commands;
using ShellQueries = Commands;

// Compared as text, so the key order and the default values are both part of what is checked.
constexpr std::string_view kDefaultsJson =
    R"({"screen_record_block":false,"idle_lock_secs":900,"otp_live_window_secs":90,"breach_check_enabled":false})";

TEST_F(SettingsCommands, GetWithoutFileGivesDefaultsInKeyOrder) {
  TempHome home;
  EXPECT_EQ(call("get_user_config"), fmt::format("ok: {}", kDefaultsJson));
  EXPECT_EQ(call("get_user_config", R"({"unexpected":[1]})"), fmt::format("ok: {}", kDefaultsJson));
  EXPECT_FALSE(fs::exists(home.tool()));  // reading never writes
}

// A lock timeout of 0 is kept as it is, while 1 to 59 are raised to 60 and anything above 86400 is
// lowered to it. The live window has only the upper limit of 600, so 1 stays 1.
TEST_F(SettingsCommands, SettersStoreClampedValues) {
  struct Case {
    const char* command;
    const char* args;
    UserConfig stored;
  };
  // Designated initialisers leave the other fields at their defaults, so each row also checks that
  // the setter changed nothing else. 4294967295 is the largest u32: it is still accepted and
  // clamped, whereas one more is an argument error.
  const Case cases[] = {
      {"set_idle_lock_timeout", R"({"seconds":0})", {.idle_lock_secs = 0}},
      {"set_idle_lock_timeout", R"({"seconds":1})", {.idle_lock_secs = 60}},
      {"set_idle_lock_timeout", R"({"seconds":60})", {.idle_lock_secs = 60}},
      {"set_idle_lock_timeout", R"({"seconds":61})", {.idle_lock_secs = 61}},
      {"set_idle_lock_timeout", R"({"seconds":86400})", {.idle_lock_secs = 86400}},
      {"set_idle_lock_timeout", R"({"seconds":86401})", {.idle_lock_secs = 86400}},
      {"set_idle_lock_timeout", R"({"seconds":4294967295})", {.idle_lock_secs = 86400}},
      {"set_otp_live_window", R"({"seconds":0})", {.otp_live_window_secs = 0}},
      {"set_otp_live_window", R"({"seconds":1})", {.otp_live_window_secs = 1}},
      {"set_otp_live_window", R"({"seconds":600})", {.otp_live_window_secs = 600}},
      {"set_otp_live_window", R"({"seconds":601})", {.otp_live_window_secs = 600}},
      {"set_otp_live_window", R"({"seconds":4294967295})", {.otp_live_window_secs = 600}},
      {"set_breach_check_enabled", R"({"value":true})", {.breach_check_enabled = true}},
      {"set_breach_check_enabled", R"({"value":false})", {}},
      {"set_screen_record_block", R"({"value":true})", {.screen_record_block = true}},
      // Keys the command does not read are ignored.
      {"set_otp_live_window",
       R"({"seconds":30,"value":true,"Seconds":7})",
       {.otp_live_window_secs = 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.command, c.args));
    // A new home for each row, since a value stored by an earlier row would break the comparison
    // with the defaults.
    TempHome home;
    EXPECT_EQ(call(c.command, c.args), "ok: null");
    // Loads from disk instead of asking the dispatcher, which shows that the value was really
    // saved.
    EXPECT_EQ(settings::load(), c.stored);
  }
}

TEST_F(SettingsCommands, SetterKeepsTheOtherStoredFields) {
  TempHome home;
  // 5 and 601 lie outside the limits the setters enforce, so clamping on load or on save would
  // show up in the replies below.
  write_text(home.tool() / "config.json",
             R"({"idle_lock_secs":5,"otp_live_window_secs":601,"breach_check_enabled":true})");
  EXPECT_EQ(call("set_screen_record_block", R"({"value":true})"), "ok: null");
  // Values written by hand go back unclamped; only the setter's own field changes.
  EXPECT_EQ(
      call("get_user_config"),
      R"(ok: {"screen_record_block":true,"idle_lock_secs":5,"otp_live_window_secs":601,"breach_check_enabled":true})");
  EXPECT_EQ(call("set_idle_lock_timeout", R"({"seconds":120})"), "ok: null");
  // Positional order is screen block, lock timeout, live window, breach check. The 601 survives a
  // second setter as well.
  EXPECT_EQ(settings::load(), (UserConfig{true, 120, 601, true}));
}

// Arguments are checked before anything is stored, so a refused call must leave the config text
// unchanged byte for byte.
TEST_F(SettingsCommands, ArgumentErrorsLeaveTheFileAlone) {
  struct Case {
    const char* command;
    std::optional<std::string_view> args;
    const char* reply;
  };
  // The replies pin the full wording. A missing key and a byte body are told apart from a value of
  // the wrong type, and numbers are not converted from strings or fractions, nor booleans from 1
  // or "true".
  const Case cases[] = {
      {"set_idle_lock_timeout", R"({"seconds":-1})",
       R"(error: "invalid args `seconds` for command `set_idle_lock_timeout`: invalid value: integer `-1`, expected u32")"},
      {"set_idle_lock_timeout", R"({"seconds":1.5})",
       R"(error: "invalid args `seconds` for command `set_idle_lock_timeout`: invalid type: floating point `1.5`, expected u32")"},
      {"set_idle_lock_timeout", R"({"seconds":"900"})",
       R"(error: "invalid args `seconds` for command `set_idle_lock_timeout`: invalid type: string \"900\", expected u32")"},
      {"set_otp_live_window", R"({"seconds":4294967296})",
       R"(error: "invalid args `seconds` for command `set_otp_live_window`: invalid value: integer `4294967296`, expected u32")"},
      {"set_otp_live_window", R"({"seconds":null})",
       R"(error: "invalid args `seconds` for command `set_otp_live_window`: invalid type: null, expected u32")"},
      {"set_otp_live_window", "{}",
       R"(error: "invalid args `seconds` for command `set_otp_live_window`: command set_otp_live_window missing required key seconds")"},
      {"set_breach_check_enabled", R"({"value":1})",
       R"(error: "invalid args `value` for command `set_breach_check_enabled`: invalid type: integer `1`, expected a boolean")"},
      {"set_screen_record_block", R"({"value":"true"})",
       R"(error: "invalid args `value` for command `set_screen_record_block`: invalid type: string \"true\", expected a boolean")"},
      {"set_screen_record_block", std::nullopt,
       R"(error: "invalid args `value` for command `set_screen_record_block`: command set_screen_record_block expected a value for key value but the IPC call used a bytes payload")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.value_or("<bytes>"));
    TempHome home;
    // 300 differs from the default of 900, so a file rewritten with defaults would be noticed.
    const std::string old_text = R"({"idle_lock_secs":300})";
    write_text(home.tool() / "config.json", old_text);
    EXPECT_EQ(call(c.command, c.args), c.reply);
    EXPECT_EQ(read_text(home.tool() / "config.json"), old_text);
  }
}

TEST_F(SettingsCommands, FailedSaveIsConfigWriteFailed) {
  TempHome home;
  // A regular file in the place of a parent folder makes creating "sub" fail with ENOTDIR, which
  // is error 20 on Linux.
  const fs::path file = home.root() / "plain-file";
  write_text(file, "x");
  EnvGuard dir("TOVRIK_VAULT_DIR", (file / "sub").string());
  // The raw string needs the x delimiter because the message contains a closing bracket followed
  // by a quote. Doubled braces are fmt escapes for single ones. The path is inserted without JSON
  // escaping, so it must hold no quotes or backslashes.
  EXPECT_EQ(
      call("set_otp_live_window", R"({"seconds":30})"),
      fmt::format(
          R"x(error: {{"code":"config_write_failed","kind":"daemon","message":"mkdir \"{}\": Not a directory (os error 20)"}})x",
          (file / "sub").string()));
  // Reading still answers, with the defaults.
  EXPECT_EQ(call("get_user_config"), fmt::format("ok: {}", kDefaultsJson));
}

TEST_F(SettingsCommands, NewLiveWindowEndsTheLiveCodes) {
  TempHome home;
  // The grant lasts 60 seconds, far longer than the test runs, so its disappearance comes from the
  // command and not from expiry.
  services_.grants.grant("db", "otp", std::chrono::seconds(60));
  EXPECT_EQ(call("set_otp_live_window", R"({"seconds":30})"), "ok: null");
  EXPECT_FALSE(services_.grants.remaining("db", "otp"));

  // A window that could not be stored leaves the codes alone.
  services_.grants.grant("db", "otp", std::chrono::seconds(60));
  // The guard is set up only now, since the first half needs a config folder that can be written.
  const fs::path file = home.root() / "plain-file";
  write_text(file, "x");
  EnvGuard dir("TOVRIK_VAULT_DIR", (file / "sub").string());
  // Only the prefix matters here; the full message is checked in the failed save test.
  EXPECT_TRUE(call("set_otp_live_window", R"({"seconds":30})").starts_with("error: "));
  EXPECT_TRUE(services_.grants.remaining("db", "otp"));
  services_.grants.clear();
}

// The first call runs before anything has been written to the tool folder, the second after
// install.json has appeared there.
TEST_F(ShellQueries, OnboardingFollowsTheToolFolder) {
  TempHome home;
  EXPECT_EQ(call("should_launch_onboarding"), "ok: true");
  write_text(home.tool() / "install.json", "{}");
  EXPECT_EQ(call("should_launch_onboarding"), "ok: false");
}

// The answer comes from the shell state in the services and not from a file, so no TempHome is
// needed. Without an active shortcut it is JSON null, otherwise a JSON string.
TEST_F(ShellQueries, QuickAccessShortcutStatus) {
  EXPECT_EQ(call("quick_access_shortcut_status"), "ok: null");
  services_.shell.set_active_shortcut("CmdOrCtrl+Alt+Space");
  EXPECT_EQ(call("quick_access_shortcut_status", R"({"ignored":1})"),
            R"(ok: "CmdOrCtrl+Alt+Space")");
}

}  // namespace
}  // namespace wenvara_ui_lib::settings
