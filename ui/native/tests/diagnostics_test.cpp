// The support report: its exact text with no daemon and no settings, and
// with a daemon whose vault path needs escaping, as the page receives it.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "command_invoke.hpp"
#include "core/services.hpp"
#include "diagnostics/report.hpp"
#include "fake_daemon.hpp"
#include "temp_home.hpp"
#include "tovrik_presence/scripted_provider.hpp"

namespace {

using namespace wenvara_ui_lib;

// The page gets the text as a JSON string; the time is the one moving part.
std::string report_of(const wenvara_test::Answer& answer) {
  EXPECT_TRUE(answer.ok) << answer.json;
  return std::regex_replace(answer.json, std::regex(R"(\\"generated_at\\": \\"[0-9T:.\-]+Z\\")"),
                            R"(\"generated_at\": \"TIME\")");
}

std::string arch() {
  return std::string(diagnostics::build_arch());
}

TEST(DiagnosticReport, WithoutDaemonOrSettings) {
  wenvara_test::TempHome home;
  const tovrik_presence::ScriptedProvider presence(tovrik_presence::ScriptedProvider::Answer::Fail);
  core::Services services;
  services.presence = &presence;
  services.daemon = ipc::Endpoint::at(home.root() / "absent.sock");
  EXPECT_EQ(
      report_of(wenvara_test::invoke(services, "copy_diagnostic_json")),
      R"("{\n  \"arch\": \")" + arch() +
          R"(\",\n  \"biometrics\": {\n    \"available\": false,\n    \"kind\": \"none\",\n)"
          R"(    \"reason\": \"LocalAuthentication is macOS-only\"\n  },\n  \"config\": {\n)"
          R"(    \"idle_lock_secs\": 900,\n    \"screen_record_block\": false\n  },\n)"
          R"(  \"generated_at\": \"TIME\",\n  \"ipc\": {\n    \"daemon_reachable\": false,\n)"
          R"(    \"protocol_version\": 0,\n    \"unlocked\": false,\n    \"vault_path\": \"\"\n)"
          R"(  },\n  \"os\": \"linux\",\n  \"schema_version\": 1,\n  \"ui_version\": \"1.8.0\"\n})"
          R"(")");
}

TEST(DiagnosticReport, EscapesTheVaultPathTwice) {
  wenvara_test::TempHome home;
  wenvara_test::write_text(home.tool() / "config.json",
                           R"({"idle_lock_secs":60,"screen_record_block":true})");
  wenvara_test::FakeDaemon daemon(
      R"({"status":[{"result":{"kind":"status","protocol_version":3,"unlocked":true,)"
      R"("vault_path":"C:\\v\"x\"\\vault.db"}}]})");
  const tovrik_presence::ScriptedProvider presence(
      tovrik_presence::ScriptedProvider::Answer::Confirm);
  core::Services services;
  services.presence = &presence;
  services.daemon = ipc::Endpoint::at(daemon.socket_path());
  const std::string text = report_of(wenvara_test::invoke(services, "copy_diagnostic_json"));
  // A capability without a reason reports the empty text.
  EXPECT_NE(
      text.find(R"(\"available\": true,\n    \"kind\": \"passcode\",\n    \"reason\": \"\"\n)"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find(R"(\"idle_lock_secs\": 60,\n    \"screen_record_block\": true\n)"),
            std::string::npos)
      << text;
  EXPECT_NE(
      text.find(
          R"(\"daemon_reachable\": true,\n    \"protocol_version\": 3,\n)"
          R"(    \"unlocked\": true,\n    \"vault_path\": \"C:\\\\v\\\"x\\\"\\\\vault.db\"\n)"),
      std::string::npos)
      << text;
}

}  // namespace
