// The support report: its exact text with no daemon and no settings, and
// with a daemon whose vault path needs escaping, as the page receives it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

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
  // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function. A
  // failed answer is still passed on, so the caller's comparison shows it too.
  EXPECT_TRUE(answer.ok) << answer.json;
  // The report is JSON inside a JSON string, so each of its quotes has a backslash before it in
  // the answer. The pattern matches that backslash literally, and the replacement puts it back.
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
  // Nothing in this test creates this socket, so the report takes its unreachable form: protocol
  // version 0, locked and an empty vault path.
  services.daemon = ipc::Endpoint::at(home.root() / "absent.sock");
  // The whole text is compared, so key order, indentation and the default settings are all fixed
  // here. Only the architecture is spliced in, as it differs between builds.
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

// The daemon's JSON decodes to C:\v"x"\vault.db. Writing the report turns each backslash into two
// and each quote into a backslash and a quote. Wrapping the report as a string for the page
// escapes those again, giving four backslashes, and three before each quote.
TEST(DiagnosticReport, EscapesTheVaultPathTwice) {
  wenvara_test::TempHome home;
  // Both values differ from the defaults of 900 and false that the test above sees, so finding
  // them in the report proves that the file was read. It has to be written before the command
  // runs.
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

// A presence capability that takes as long as the test wants, as a polkit
// authority that is slow to answer does.
class HeldProvider final : public tovrik_presence::PresenceProvider {
 public:
  tovrik_presence::PresenceCapability capability() const override {
    // Counted before the wait, so entered() includes the calls still blocked here. The counter is
    // atomic because several threads may arrive at once, and mutable because the method is const.
    ++entered_;
    released_.wait();
    return tovrik_presence::unavailable_capability();
  }
  tovrik_presence::PresenceAnswer authenticate(std::string) const override { return false; }
  [[nodiscard]] int entered() const { return entered_; }
  // Call this once only: setting a promise a second time throws. Calls to capability() made after
  // it return at once.
  void release() { release_.set_value(); }

 private:
  mutable std::atomic<int> entered_{0};
  std::promise<void> release_;
  // Must stay declared after release_, whose future it takes during construction. Being shared, it
  // lets one release wake every waiting call.
  std::shared_future<void> released_ = release_.get_future().share();
};

TEST(DiagnosticReport, ASlowCapabilityHoldsNoCommandWorker) {
  using namespace std::chrono_literals;
  wenvara_test::TempHome home;
  std::string replies;
  // Seven replies: one for each of the six reports and one for the vault_status command. Every
  // reply but the first starts with a comma, to form a valid JSON array.
  for (int i = 0; i < 7; ++i) {
    replies +=
        std::string(i == 0 ? "" : ",") +
        R"({"result":{"kind":"status","protocol_version":3,"unlocked":false,"vault_path":"/v"}})";
  }
  wenvara_test::FakeDaemon daemon(R"({"status":[)" + replies + "]}");
  HeldProvider presence;
  core::Services services;
  services.presence = &presence;
  services.daemon = ipc::Endpoint::at(daemon.socket_path());
  // As many reports as the runtime has command workers, and more.
  std::vector<std::future<wenvara_test::Answer>> reports;
  for (int i = 0; i < 6; ++i)
    reports.push_back(wenvara_test::start(services, "copy_diagnostic_json"));
  // Gives the reports up to 400 times 50 ms, or 20 seconds, for four of them to block in
  // capability(). The test goes on even if fewer arrive.
  for (int i = 0; i < 400 && presence.entered() < 4; ++i)
    std::this_thread::sleep_for(50ms);
  auto status = wenvara_test::start(services, "vault_status");
  const bool answered = status.wait_for(20s) == std::future_status::ready;
  // Released before the assertion, since a failing ASSERT returns from the test at once and would
  // leave the reports blocked on a provider that is being destroyed.
  presence.release();
  ASSERT_TRUE(answered) << "a command worker is held";
  EXPECT_EQ(status.get().json,
            R"({"protocol_version":3,"unlocked":false,"vault_path":"/v","daemon_reachable":true,)"
            R"("outdated_daemon":false})");
  for (auto& report : reports) {
    ASSERT_EQ(report.wait_for(20s), std::future_status::ready);
    EXPECT_NE(report.get().json.find(R"(\"available\": false)"), std::string::npos);
  }
}

}  // namespace
