// The commands behind the presence gate, in process against the fake daemon
// with a scripted prompt: what each sends, when it asks, and what a refused,
// failed or crashed prompt leaves sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "command_invoke.hpp"
#include "fake_daemon.hpp"
#include "tovrik_presence/scripted_provider.hpp"

namespace wenvara_ui_lib {
namespace {

using tovrik_presence::ScriptedProvider;
using wenvara_test::Answer;
using wenvara_test::FakeDaemon;
using Prompt = ScriptedProvider::Answer;
using Strings = std::vector<std::string>;

// Plain concatenation with no escaping, so the arguments must not contain quotes or backslashes.
// Tests compare the whole answer text with it, so the member order code, kind, message is part of
// what they pin.
std::string page_error(std::string_view code, std::string_view kind, std::string_view message) {
  return std::string(R"({"code":")") + std::string(code) + R"(","kind":")" + std::string(kind) +
         R"(","message":")" + std::string(message) + "\"}";
}

const std::string kDenied =
    page_error("biometrics_denied", "daemon", "biometric authentication was denied");
const std::string kUnsupported =
    page_error("biometrics_failed", "daemon", "biometrics unsupported on this platform");
const std::string kUnexpected = page_error("unexpected_response", "unexpected_response",
                                           "daemon returned an unexpected response");

// A describe reply for "db" with the given extra members of its secret.
std::string describe_reply(std::string_view extra = "") {
  // The extra members go in after "purpose", inside the secret, and the comma is supplied here:
  // pass them without a leading one. With "approval":"ask" the secret ends in
  // "purpose":null,"approval":"ask"} and the stats follow outside it.
  return std::string(
             R"({"result":{"kind":"describe","secret":{"name":"db","kind":"password","scope":null,)"
             R"("created_at":"t","last_used_at":null,"purpose":null)") +
         (extra.empty() ? "" : ",") + std::string(extra) +
         R"(},"stats":{"last_7d":{"ok":1,"denied":0,"error":0}}}})";
}

// A prompt whose task fails unexpectedly.
class CrashingPrompt final : public tovrik_presence::PresenceProvider {
 public:
  tovrik_presence::PresenceCapability capability() const override { return {}; }
  tovrik_presence::PresenceAnswer authenticate(std::string) const override {
    // The text of this exception has to reach the page, so PurgeStopsAtTheGate looks for "prompt
    // crashed" at the end of the error message.
    throw std::runtime_error("prompt crashed");
  }
};

class GatedCommands : public ::testing::Test {
 protected:
  // Each call installs a new provider, so reasons() starts empty again and a loop over cases sees
  // just the prompts of the current case.
  void prompt(Prompt answer) {
    auto next = std::make_unique<ScriptedProvider>(answer);
    // services_ holds a bare pointer, so it is moved to the new provider before the assignment to
    // scripted_ destroys the old one. The other order would leave it dangling in between.
    services_.presence = next.get();
    scripted_ = std::move(next);
  }
  // Points the services at the given daemon on every call, so one fixture can work with a fresh
  // daemon per loop pass.
  Answer run(const FakeDaemon& daemon, std::string command, std::string_view args) {
    services_.daemon = ipc::Endpoint::at(daemon.socket_path());
    return wenvara_test::invoke(services_, std::move(command), args);
  }
  // Reads the last scripted provider, even while services_.presence points at crashing_. Without
  // any scripted prompt the list is empty.
  Strings reasons() const { return scripted_ ? scripted_->reasons() : Strings{}; }

  // Owns the provider that services_.presence points to. Members are destroyed in reverse order,
  // so services_ goes before both providers it may point at.
  std::unique_ptr<ScriptedProvider> scripted_;
  CrashingPrompt crashing_;
  core::Services services_;
};

// Purge.

const std::string kPurgeScenario =
    R"({"purge_prepare":[{"result":{"kind":"purge_token","token":"tok-81f2","expires_at":"2030-01-01T00:00:00Z"}}],)"
    R"("purge":[{"result":{"kind":"ok","detail":"purged"}}]})";
constexpr std::string_view kPurgeArgs =
    R"({"name":"db","confirmedName":"db","reason":"Purge db for good"})";

// The token from the purge_prepare reply has to come back as confirm_token in the second request.
// The page gets null: the daemon's "purged" detail is not passed on.
TEST_F(GatedCommands, ConfirmedPurgeHandsTheTokenBack) {
  prompt(Prompt::Confirm);
  FakeDaemon daemon(kPurgeScenario);
  const Answer a = run(daemon, "purge_secret", kPurgeArgs);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.json, "null");
  EXPECT_EQ(reasons(), Strings{"Purge db for good"});
  EXPECT_EQ(sent(daemon),
            (Strings{R"({"method":"purge_prepare","name":"db"})",
                     R"({"method":"purge","name":"db","confirm_token":"tok-81f2"})"}));
}

// One daemon serves all three refusals, so the single check at the end shows that none of them
// sent even purge_prepare. The gate therefore comes before the first request, not between prepare
// and purge.
TEST_F(GatedCommands, PurgeStopsAtTheGate) {
  FakeDaemon daemon(kPurgeScenario);
  struct Case {
    Prompt answer;
    std::string error;
  };
  for (const Case& c : {Case{Prompt::Decline, kDenied}, Case{Prompt::Fail, kUnsupported}}) {
    prompt(c.answer);
    const Answer a = run(daemon, "purge_secret", kPurgeArgs);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.json, c.error);
  }
  // Replaces the scripted prompt without touching scripted_. An exception in the prompt must
  // become an ordinary error answer: it is reported as daemon_unreachable, unlike a declined or
  // failed prompt, which has its own biometrics code.
  services_.presence = &crashing_;
  EXPECT_EQ(
      run(daemon, "purge_secret", kPurgeArgs).json,
      page_error("daemon_unreachable", "not_reachable",
                 "daemon not reachable at <local>: biometrics task panicked: prompt crashed"));
  EXPECT_TRUE(daemon.requests().empty());
}

// The names are compared before the gate and before any request: a case difference or a blank on
// either side leaves both the prompt list and the request list empty. The message quotes the
// confirmation exactly as typed, blanks included.
TEST_F(GatedCommands, PurgeConfirmationMustMatchByteForByte) {
  prompt(Prompt::Confirm);
  FakeDaemon daemon(kPurgeScenario);
  for (const char* confirmed : {"DB", "db ", " db", ""}) {
    const std::string args =
        std::string(R"({"name":"db","confirmedName":")") + confirmed + R"(","reason":"r"})";
    EXPECT_EQ(run(daemon, "purge_secret", args).json,
              page_error("confirmation_mismatch", "daemon",
                         std::string("confirmation '") + confirmed + "' does not match 'db'"));
  }
  EXPECT_TRUE(reasons().empty());
  EXPECT_TRUE(daemon.requests().empty());

  // Two empty names match and go on to the gate.
  const Answer empty =
      run(daemon, "purge_secret", R"({"name":"","confirmedName":"","reason":"r"})");
  EXPECT_TRUE(empty.ok) << empty.json;
  EXPECT_EQ(reasons(), Strings{"r"});
}

// Three runs take the three prepare replies in order: a wrong kind, a daemon error and a reply
// that does not decode. The prompt is confirmed each time, so it is the bad reply that ends the
// command.
TEST_F(GatedCommands, PurgeSendsNothingMoreAfterABadPrepare) {
  prompt(Prompt::Confirm);
  // The last one has an expiry that is not a text, so the reply does not decode.
  FakeDaemon daemon(
      R"({"purge_prepare":[{"result":{"kind":"ok"}},)"
      R"({"error":{"code":"not_found","message":"no secret named db"}},)"
      R"({"result":{"kind":"purge_token","token":"tok-81f2","expires_at":1700000000}}]})");
  EXPECT_EQ(run(daemon, "purge_secret", kPurgeArgs).json, kUnexpected);
  EXPECT_EQ(run(daemon, "purge_secret", kPurgeArgs).json,
            page_error("not_found", "daemon", "no secret named db"));
  const Answer undecodable = run(daemon, "purge_secret", kPurgeArgs);
  // Compares just the start, since the rest of the message describes the decoding failure. The
  // token was present in that reply, so the next check makes sure the error text does not carry it
  // to the page.
  EXPECT_TRUE(
      undecodable.json.starts_with(R"({"code":"daemon_unreachable","kind":"not_reachable")"))
      << undecodable.json;
  EXPECT_EQ(undecodable.json.find("tok-81f2"), std::string::npos);
  EXPECT_EQ(sent(daemon), Strings(3, R"({"method":"purge_prepare","name":"db"})"));
}

// Protection.

struct ProtectionCase {
  const char* command;
  const char* args;
  const char* current;  // members of the secret's describe reply; nullptr: no describe
  const char* reason;   // the prompt's text; nullptr: no prompt
  const char* change;   // the changing request
};

// The order matters: protection_scenario() lines up the describe replies with it, so a test must
// run the table from the top against a fresh daemon. Both directions of set_never_reveal prompt
// and neither reads first. The ACL list is sent on as given: ["/b","/a","/b"] adds no path to
// ["/a","/b"], so it needs no prompt, yet keeps its order and its duplicate. "/a/" is not "/a" and
// counts as widening.
const ProtectionCase kProtectionCases[] = {
    {"set_never_reveal", R"({"name":"db","value":true})", nullptr, "Mark db as view-protected",
     R"({"method":"secret_set_never_reveal","name":"db","value":true,"role":"ui"})"},
    {"set_never_reveal", R"({"name":"db","value":false})", nullptr,
     "Remove view-protection from db",
     R"({"method":"secret_set_never_reveal","name":"db","value":false,"role":"ui"})"},
    {"set_approval", R"({"name":"db","mode":"ask"})", R"("approval":"never")",
     "Relax agent approval for db",
     R"({"method":"secret_set_approval","name":"db","mode":"ask","role":"ui"})"},
    {"set_approval", R"({"name":"db","mode":{"always":null}})", R"("approval":"ask")",
     "Relax agent approval for db",
     R"({"method":"secret_set_approval","name":"db","mode":"always","role":"ui"})"},
    {"set_approval", R"({"name":"db","mode":"never"})", R"("approval":"ask")", nullptr,
     R"({"method":"secret_set_approval","name":"db","mode":"never","role":"ui"})"},
    {"set_approval", R"({"name":"db","mode":"ask"})", R"("approval":"ask")", nullptr,
     R"({"method":"secret_set_approval","name":"db","mode":"ask","role":"ui"})"},
    {"set_acl", R"({"name":"db","allowedPaths":["/a"]})", R"("allowed_paths":[])", nullptr,
     R"({"method":"secret_set_acl","name":"db","allowed_paths":["/a"],"role":"ui"})"},
    {"set_acl", R"({"name":"db","allowedPaths":["/b","/a","/b"]})",
     R"("allowed_paths":["/a","/b"])", nullptr,
     R"({"method":"secret_set_acl","name":"db","allowed_paths":["/b","/a","/b"],"role":"ui"})"},
    {"set_acl", R"({"name":"db","allowedPaths":[]})", R"("allowed_paths":["/a","/b"])",
     "Widen where db can be used",
     R"({"method":"secret_set_acl","name":"db","allowed_paths":[],"role":"ui"})"},
    {"set_acl", R"({"name":"db","allowedPaths":["/a/"]})", R"("allowed_paths":["/a"])",
     "Widen where db can be used",
     R"({"method":"secret_set_acl","name":"db","allowed_paths":["/a/"],"role":"ui"})"},
};

// Every case's current state, in case order; every change answered alike.
std::string protection_scenario() {
  std::string describes;
  for (const ProtectionCase& c : kProtectionCases) {
    if (c.current) describes += describe_reply(c.current) + ",";
  }
  // Drops the comma after the last reply. This needs at least one case with a current state, since
  // pop_back on an empty string is undefined.
  describes.pop_back();
  // The same secret answers every change, whatever was asked for, so a test can tell that the page
  // gets the daemon's reply and not an echo of the request.
  const std::string changed = describe_reply(R"("approval":"ask","never_reveal":true)");
  std::string s = R"({"describe":[)" + describes + "]";
  for (const char* m : {"secret_set_never_reveal", "secret_set_approval", "secret_set_acl"})
    s += std::string(",\"") + m + "\":[" + changed + "]";
  return s + "}";
}

// What one case should have sent: its read, then its change when it got that far.
Strings expected_requests(const ProtectionCase& c, bool changed) {
  // The read comes first and is expected even when the change is refused, because the current
  // state decides whether to prompt at all.
  Strings expected;
  if (c.current) expected.emplace_back(R"({"method":"describe","name":"db","role":"ui"})");
  if (changed) expected.emplace_back(c.change);
  return expected;
}

// The requests sent after the first `from`.
Strings sent_since(const FakeDaemon& daemon, std::size_t from) {
  const Strings all = sent(daemon);
  // The min keeps the start iterator within the list, so a count beyond the end gives an empty
  // result.
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

TEST_F(GatedCommands, ProtectionAsksOnlyWhenItLowers) {
  FakeDaemon daemon(protection_scenario());
  for (const ProtectionCase& c : kProtectionCases) {
    prompt(Prompt::Confirm);
    // The daemon's list grows over the whole loop, so each case notes the count first and compares
    // just what was added.
    const std::size_t before = sent(daemon).size();
    const Answer a = run(daemon, c.command, c.args);
    EXPECT_TRUE(a.ok) << c.command << c.args << a.json;
    // The changed secret, without the reply's statistics.
    EXPECT_TRUE(a.json.starts_with(R"({"name":"db","kind":"password")")) << a.json;
    // The scripted reply has approval before never_reveal. The page sees them the other way round,
    // so the secret is written out anew in the page's own member order, not copied from the reply.
    EXPECT_NE(a.json.find(R"("never_reveal":true,"approval":"ask")"), std::string::npos) << a.json;
    EXPECT_EQ(a.json.find("last_7d"), std::string::npos);
    EXPECT_EQ(reasons(), c.reason ? Strings{c.reason} : Strings{}) << c.command << c.args;
    EXPECT_EQ(sent_since(daemon, before), expected_requests(c, true)) << c.command << c.args;
  }
}

TEST_F(GatedCommands, RefusedPromptSendsNoChange) {
  for (const Prompt answer : {Prompt::Decline, Prompt::Fail}) {
    // A new daemon for each prompt answer, because the first pass through the table uses up the
    // describe replies.
    FakeDaemon daemon(protection_scenario());
    for (const ProtectionCase& c : kProtectionCases) {
      prompt(answer);
      const std::size_t before = sent(daemon).size();
      const Answer a = run(daemon, c.command, c.args);
      // Cases without a prompt text must succeed even though the provider would refuse. For the
      // others the read may be sent, but not the change.
      if (c.reason) {
        EXPECT_EQ(a.json, answer == Prompt::Decline ? kDenied : kUnsupported) << c.args;
      } else {
        EXPECT_TRUE(a.ok) << c.command << c.args << a.json;
      }
      EXPECT_EQ(sent_since(daemon, before), expected_requests(c, c.reason == nullptr))
          << c.command << c.args;
    }
  }
}

// Both changes are ones that would prompt if the read succeeded, so an empty prompt list shows
// that the failed read stopped them. A daemon error keeps its code and message; a reply of the
// wrong kind becomes unexpected_response. The fourth run relies on the last scripted reply being
// given again.
TEST_F(GatedCommands, AFailedReadEndsBeforeTheGate) {
  prompt(Prompt::Confirm);
  FakeDaemon daemon(R"({"describe":[{"error":{"code":"locked","message":"vault is locked"}},)"
                    R"({"error":{"code":"locked","message":"vault is locked"}},)"
                    R"({"result":{"kind":"ok"}}]})");
  const std::string locked = page_error("locked", "daemon", "vault is locked");
  EXPECT_EQ(run(daemon, "set_approval", R"({"name":"db","mode":"always"})").json, locked);
  EXPECT_EQ(run(daemon, "set_acl", R"({"name":"db","allowedPaths":[]})").json, locked);
  EXPECT_EQ(run(daemon, "set_approval", R"({"name":"db","mode":"always"})").json, kUnexpected);
  EXPECT_EQ(run(daemon, "set_acl", R"({"name":"db","allowedPaths":[]})").json, kUnexpected);
  EXPECT_EQ(sent(daemon), Strings(4, R"({"method":"describe","name":"db","role":"ui"})"));
  EXPECT_TRUE(reasons().empty());
}

// Here the change has been sent before the wrong reply arrives, so an error answer does not mean
// that nothing was changed.
TEST_F(GatedCommands, AChangeAnsweredWithAnotherKindIsUnexpected) {
  prompt(Prompt::Confirm);
  const std::string ok = R"({"result":{"kind":"ok","detail":null}})";
  // The purge answered with a describe, each protection change with `ok`.
  FakeDaemon daemon(
      R"({"purge_prepare":[{"result":{"kind":"purge_token","token":"tok-81f2","expires_at":"x"}}],)"
      R"("purge":[)" +
      describe_reply() + R"(],"describe":[)" + describe_reply(R"("approval":"never")") + "," +
      describe_reply(R"("allowed_paths":["/a"])") + R"(],"secret_set_never_reveal":[)" + ok +
      R"(],"secret_set_approval":[)" + ok + R"(],"secret_set_acl":[)" + ok + "]}");
  EXPECT_EQ(run(daemon, "purge_secret", kPurgeArgs).json, kUnexpected);
  EXPECT_EQ(run(daemon, "set_never_reveal", R"({"name":"db","value":false})").json, kUnexpected);
  EXPECT_EQ(run(daemon, "set_approval", R"({"name":"db","mode":"always"})").json, kUnexpected);
  EXPECT_EQ(run(daemon, "set_acl", R"({"name":"db","allowedPaths":[]})").json, kUnexpected);
  // Two for the purge, one for set_never_reveal, which has no read, and two each for set_approval
  // and set_acl: 2 + 1 + 2 + 2 = 7.
  EXPECT_EQ(sent(daemon).size(), 7u);
}

}  // namespace
}  // namespace wenvara_ui_lib
