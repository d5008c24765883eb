// Backups behind the presence gate: nothing reaches the daemon unless the
// user confirmed, the prompt's reason never does, and one reply kind each.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command_invoke.hpp"
#include "fake_daemon.hpp"
#include "tovrik_presence/scripted_provider.hpp"
#include "wipe_watch.hpp"

namespace {

using tovrik_presence::ScriptedProvider;
using wenvara_test::FakeDaemon;
using Prompt = ScriptedProvider::Answer;

// Keys here are in the page's spelling. The requests expected in the first test show
// backupPassphrase reaching the daemon as backup_passphrase and onConflict as on_conflict, so
// renaming a key on either side breaks that match.
constexpr const char* kExportArgs =
    R"({"dest":"/b/vault.wvbackup","backupPassphrase":"maple-orbit-77","force":false,"reason":"Export the vault"})";
// The conflict policy is expected at the daemon exactly as written here, so an unfamiliar word
// such as this one passes through the command unchecked.
constexpr const char* kImportArgs =
    R"({"src":"/b/vault.wvbackup","backupPassphrase":"maple-orbit-77","onConflict":"merge-ish","reason":"Import a backup"})";
constexpr const char* kOk = R"({"result":{"kind":"ok","detail":"written"}})";
constexpr const char* kReport =
    R"({"result":{"kind":"backup_import_report","added":3,"overwritten":1,"skipped":2}})";
const std::string kUnexpected =
    R"({"code":"unexpected_response","kind":"unexpected_response","message":"daemon returned an unexpected response"})";

// Both replies are pasted in as raw JSON, so each must be one complete object. Each method gets a
// list with a single reply.
std::string scenario(std::string_view export_reply, std::string_view import_reply) {
  return R"({"backup_export":[)" + std::string(export_reply) + R"(],"backup_import":[)" +
         std::string(import_reply) + "]}";
}

// Tests start with a user who confirms. A test calls use() with its daemon before running a
// command, and presence() when it needs another answer.
class BackupCommands : public ::testing::Test {
 protected:
  BackupCommands() { presence(Prompt::Confirm); }
  // The services get the new pointer before the assignment destroys the old provider, so they do
  // not keep pointing at a dead one.
  void presence(Prompt answer) {
    auto next = std::make_unique<ScriptedProvider>(answer);
    services_.presence = next.get();
    provider_ = std::move(next);
  }
  void use(const FakeDaemon& daemon) {
    services_.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon.socket_path());
  }
  wenvara_test::Answer run(std::string command, std::string_view args) {
    return wenvara_test::invoke(services_, std::move(command), args);
  }

  // Owns what services_.presence points to. Being declared first, it is destroyed after services_.
  std::unique_ptr<ScriptedProvider> provider_;
  wenvara_ui_lib::core::Services services_;
};

TEST_F(BackupCommands, ConfirmedThenOneRequestWithoutTheReason) {
  FakeDaemon daemon(scenario(kOk, kReport));
  use(daemon);
  // Created before the commands run, so that it covers the storage both of them release.
  wenvara_test::WipeWatch watch;
  auto answer = run("backup_export", kExportArgs);
  EXPECT_EQ(answer.json, "null");
  answer = run("backup_import", kImportArgs);
  EXPECT_EQ(answer.json, R"({"added":3,"overwritten":1,"skipped":2})");

  // One reason per command, in call order: each command asks for its own confirmation.
  EXPECT_EQ(provider_->reasons(),
            (std::vector<std::string>{"Export the vault", "Import a backup"}));
  // Comparing the whole list shows three things at once: one request per command, their order, and
  // no reason key in either.
  EXPECT_EQ(
      sent(daemon),
      (std::vector<std::string>{
          R"({"method":"backup_export","dest":"/b/vault.wvbackup","backup_passphrase":"maple-orbit-77","force":false,"role":"ui"})",
          R"({"method":"backup_import","src":"/b/vault.wvbackup","backup_passphrase":"maple-orbit-77","on_conflict":"merge-ish","role":"ui"})",
      }));
  EXPECT_TRUE(watch.wiped("maple-orbit-77"));
}

TEST_F(BackupCommands, ARefusedGateSendsNothing) {
  struct Case {
    Prompt answer;
    std::string error;
  };
  const Case cases[] = {
      {Prompt::Decline,
       R"({"code":"biometrics_denied","kind":"daemon","message":"biometric authentication was denied"})"},
      {Prompt::Fail,
       R"({"code":"biometrics_failed","kind":"daemon","message":"biometrics unsupported on this platform"})"},
  };
  FakeDaemon daemon(scenario(kOk, kReport));
  use(daemon);
  for (const Case& c : cases) {
    presence(c.answer);
    EXPECT_EQ(run("backup_export", kExportArgs).json, c.error);
    EXPECT_EQ(run("backup_import", kImportArgs).json, c.error);
  }
  // Checked after the loop, so it covers both commands under both refusals.
  EXPECT_TRUE(daemon.requests().empty());
}

TEST_F(BackupCommands, OtherRepliesAndDaemonErrors) {
  struct Case {
    std::string export_reply;
    std::string import_reply;
    std::string error;
  };
  const std::string locked = R"({"error":{"code":"locked","message":"vault is locked"}})";
  // The first case swaps the two good replies: each is valid for the other command and is refused
  // here. In the second, the daemon's code and message come through with kind "daemon" added.
  const Case cases[] = {
      {kReport, kOk, kUnexpected},
      {locked, locked, R"({"code":"locked","kind":"daemon","message":"vault is locked"})"},
  };
  for (const Case& c : cases) {
    // Each case needs its own script and therefore a new daemon, and use() must follow because the
    // endpoint comes from that daemon's socket.
    FakeDaemon daemon(scenario(c.export_reply, c.import_reply));
    use(daemon);
    EXPECT_EQ(run("backup_export", kExportArgs).json, c.error);
    EXPECT_EQ(run("backup_import", kImportArgs).json, c.error);
  }
}

// Arguments are read before the gate is asked.
TEST_F(BackupCommands, AMissingArgumentAsksNobody) {
  FakeDaemon daemon(scenario(kOk, kReport));
  use(daemon);
  // Every other export argument is present, so the missing reason alone causes the error. It
  // arrives as a plain JSON string, not as an object with a code.
  EXPECT_EQ(
      run("backup_export", R"({"dest":"/b","backupPassphrase":"p","force":true})").json,
      R"("invalid args `reason` for command `backup_export`: command backup_export missing required key reason")");
  EXPECT_TRUE(provider_->reasons().empty());
  EXPECT_TRUE(daemon.requests().empty());
}

}  // namespace
