#include <gtest/gtest.h>

#include <string>

#include "command_invoke.hpp"
#include "fake_daemon.hpp"
#include "temp_home.hpp"
#include "tovrik_presence/scripted_provider.hpp"
#include "wipe_watch.hpp"

namespace wenvara_ui_lib {
namespace {

// What the page sends and what a reveal sends back travel through the bridge
// in wiping storage only: each passes through the zeroing allocator on release.
class BridgeWiping : public ::testing::Test {
 protected:
  BridgeWiping() { services_.presence = &confirm_; }
  void use(const wenvara_test::FakeDaemon& daemon) {
    services_.daemon = ipc::Endpoint::at(daemon.socket_path());
  }

  wenvara_test::TempHome home_;
  tovrik_presence::ScriptedProvider confirm_{tovrik_presence::ScriptedProvider::Answer::Confirm};
  core::Services services_;
};

TEST_F(BridgeWiping, ArgumentsAndRepliesAreWipedOnEveryPath) {
  struct Case {
    const char* what;
    const char* scenario;
    const char* command;
    const char* args;
    const char* secret;
  };
  const Case cases[] = {
      {"passphrase sent", R"({"unlock":[{"result":{"kind":"ok"}}]})", "vault_unlock",
       R"({"passphrase":"pw-7f3a9c","useTouchid":false})", "pw-7f3a9c"},
      {"passphrase refused", R"({"unlock":[{"error":{"code":"bad_passphrase","message":"no"}}]})",
       "vault_unlock", R"({"passphrase":"pw-51d2e0","useTouchid":false})", "pw-51d2e0"},
      {"argument error after the passphrase", "{}", "rotate_passphrase",
       R"({"newPassphrase":"pw-0c4b7d"})", "pw-0c4b7d"},
      // "hunter2-x9", revealed for display: the value is in the reply.
      {"revealed value",
       R"({"reveal":[{"result":{"kind":"resolved","value_b64":"aHVudGVyMi14OQ=="}}]})",
       "reveal_secret", R"({"name":"db","reason":"r","copyToClipboard":false})", "hunter2-x9"},
  };
  for (const Case& c : cases) {
    wenvara_test::FakeDaemon daemon(c.scenario);
    use(daemon);
    wenvara_test::WipeWatch watch;
    (void)wenvara_test::invoke(services_, c.command, c.args);
    EXPECT_TRUE(watch.wiped(c.secret)) << c.what;
  }
}

}  // namespace
}  // namespace wenvara_ui_lib
