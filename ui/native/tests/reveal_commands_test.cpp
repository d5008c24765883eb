/*
 * Runs the reveal, clipboard and live-window commands through the dispatcher and compares the
 * exact JSON replies. The shared fixture joins a scripted presence prompt, a fake clipboard and a
 * store of live-window grants, and each test that reveals something points it at its own scripted
 * daemon. A reveal normally goes from argument parsing to the prompt, then the daemon, then the
 * reply or the clipboard. A grant held for the same secret and field replaces the prompt with a
 * describe request that checks the field is still a code. The tests therefore look at what was
 * prompted and sent as well as at the reply.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clipboard/clipboard_host.hpp"
#include "command_invoke.hpp"
#include "fake_clipboard.hpp"
#include "fake_daemon.hpp"
#include "otp_live/grants.hpp"
#include "presence/gate.hpp"
#include "reveal/reveal.hpp"
#include "temp_home.hpp"
#include "tovrik_presence/scripted_provider.hpp"

namespace wenvara_ui_lib {
namespace {

using namespace std::chrono_literals;
using tovrik_presence::ScriptedProvider;
using wenvara_test::Answer;
using wenvara_test::FakeClipboard;
using Prompt = ScriptedProvider::Answer;

// The wait below is eight times this delay, which leaves slack for a slow machine.
constexpr auto kTestClearDelay = 50ms;
// Long enough for the automatic clear to have run.
constexpr auto kAfterClear = 400ms;

// The whole reply of a command that has nothing to report.
const std::string kNull = "null";
// A display reveal of a value that is not a code: keys that do not apply are written as null, not
// left out.
const std::string kPlain =
    R"({"value":"hunter2","clipboard_change_count":null,"totp_period":null,"totp_expires_at":null,"otp_live_until":null})";

// "hunter2", then a code with its period.
constexpr const char* kResolvedPlain =
    R"({"result":{"kind":"resolved","value_b64":"aHVudGVyMg=="}})";
// Shows up as "123456" in the reply, with the period and expiry passed through unchanged.
constexpr const char* kResolvedCode =
    R"({"result":{"kind":"resolved","value_b64":"MTIzNDU2","totp_period":30,"totp_expires_at":1700000030}})";

// A describe answer for "gh" with the single field "otp" of the given kind. "totp" lets a live
// window go on, while another kind such as "text" makes it stale.
std::string describe_with_field(std::string_view kind) {
  return std::string(
             R"({"result":{"kind":"describe","secret":{"name":"gh","kind":"login","scope":null,)"
             R"("created_at":"t","last_used_at":null,"purpose":null,"fields":[{"name":"otp","kind":")") +
         std::string(kind) +
         R"(","label":null,"order":0}]},"stats":{"last_7d":{"ok":0,"denied":0,"error":0}}}})";
}

// The method object of a logged request.
std::string method_of(const std::string& request) {
  // Only the outer key is followed by a brace; the inner "method" has a string value, so the
  // search cannot stop there.
  const auto at = request.find(R"("method":{)");
  // Returned whole, so that a failed comparison prints the odd request.
  if (at == std::string::npos) return request;
  // The pattern is ten characters long, so nine past its start is the opening brace itself.
  const auto start = at + 9;
  // Drops the last character, the brace closing the request, so the method object must be the
  // request's last key. For {"method":{"method":"describe"}} of 32 characters, start is 10 and the
  // 21 characters kept are the inner object.
  return request.substr(start, request.size() - start - 1);
}

// Keeps the order of the log, so comparing the result also checks the order of requests and that
// there were no extra ones.
std::vector<std::string> methods(const wenvara_test::FakeDaemon& daemon) {
  std::vector<std::string> out;
  for (const std::string& r : daemon.requests())
    out.push_back(method_of(r));
  return out;
}

// Services only points at the provider and the clipboard held here, so both must stay alive as
// long as commands or delayed clears can run. The daemon belongs to the single test, which has to
// call use() before its first reveal.
class RevealCommands : public ::testing::Test {
 protected:
  RevealCommands() {
    // Users confirm by default; tests about refusal replace the provider.
    presence(Prompt::Confirm);
    services_.clipboard.host.store(&clipboard_);
    services_.clipboard_clear_delay = kTestClearDelay;
  }

  // Moving the unique_ptr does not move the provider, so the raw pointer taken first stays valid.
  // Services is switched over before the assignment destroys the old provider, so it never points
  // at a dead one.
  void presence(Prompt answer) {
    auto next = std::make_unique<ScriptedProvider>(answer);
    services_.presence = next.get();
    provider_ = std::move(next);  // the old one is no longer handed out
  }
  // Passes on the socket path alone, so the test must keep the daemon in scope for as long as it
  // invokes commands.
  void use(const wenvara_test::FakeDaemon& daemon) {
    services_.daemon = ipc::Endpoint::at(daemon.socket_path());
  }
  Answer invoke(std::string command, std::string_view args) {
    return wenvara_test::invoke(services_, std::move(command), args);
  }
  // The text goes into the file unquoted, so "30" becomes the JSON number 30.
  void live_window(std::string_view secs) {
    wenvara_test::write_text(home_.tool() / "config.json",
                             std::string(R"({"otp_live_window_secs":)") + std::string(secs) + "}");
  }
  // Reasons shown by the current provider only; a call to presence() starts again with an empty
  // list.
  std::vector<std::string> prompts() const { return provider_->reasons(); }

  // Declared first, so the temporary home is in place before the services are built and outlives
  // them.
  wenvara_test::TempHome home_;
  std::unique_ptr<ScriptedProvider> provider_;
  FakeClipboard clipboard_;
  // Last: its tasks end before what they use goes.
  core::Services services_;
};

// Without a copy, the request's purpose is "display" and the value itself comes back in the reply.
TEST_F(RevealCommands, DisplayRevealPromptsThenSendsTheReveal) {
  wenvara_test::FakeDaemon daemon(std::string(R"({"reveal":[)") + kResolvedPlain + "]}");
  use(daemon);
  const Answer reply =
      invoke("reveal_secret", R"({"name":"db","reason":"Show db","copyToClipboard":false})");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.json, kPlain);
  EXPECT_EQ(prompts(), std::vector<std::string>{"Show db"});
  // The reason goes to the prompt only.
  EXPECT_EQ(methods(daemon),
            std::vector<std::string>{
                R"({"method":"reveal","name":"db","role":"ui","purpose":"display"})"});
}

// The daemon has a good answer ready and a copy is asked for, so a reveal that got past the
// refused prompt would show up in both the log and the clipboard.
TEST_F(RevealCommands, RefusedGateSendsNothing) {
  struct Case {
    Prompt answer;
    std::string expected;
  };
  const Case cases[] = {
      {Prompt::Decline,
       R"({"code":"biometrics_denied","kind":"daemon","message":"biometric authentication was denied"})"},
      {Prompt::Fail,
       R"({"code":"biometrics_failed","kind":"daemon","message":"biometrics unsupported on this platform"})"},
  };
  for (const Case& c : cases) {
    presence(c.answer);
    wenvara_test::FakeDaemon daemon(std::string(R"({"reveal":[)") + kResolvedPlain + "]}");
    use(daemon);
    const Answer reply = invoke(
        "reveal_secret", R"({"name":"db","reason":"r","copyToClipboard":true,"field":"otp"})");
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.json, c.expected);
    EXPECT_TRUE(daemon.requests().empty());
    // nullopt means that nothing was ever written; a clear would leave an empty string instead.
    EXPECT_EQ(clipboard_.content(), std::nullopt);
  }
}

// The missing reason is reported as a plain JSON string, not as an error object, and before the
// user is asked, although the prompt would have been confirmed.
TEST_F(RevealCommands, ArgumentErrorComesFirst) {
  wenvara_test::FakeDaemon daemon(std::string(R"({"reveal":[)") + kResolvedPlain + "]}");
  use(daemon);
  const Answer reply = invoke("reveal_secret", R"({"name":"db","copyToClipboard":false})");
  EXPECT_EQ(reply.json,
            "\"invalid args `reason` for command `reveal_secret`: command reveal_secret missing "
            "required key reason\"");
  EXPECT_TRUE(prompts().empty());
  EXPECT_TRUE(daemon.requests().empty());
}

// liveOnly forbids falling back to the prompt: with no grant the command ends at once, even though
// both the user and the daemon would have agreed.
TEST_F(RevealCommands, LiveOnlyOutsideAWindowNeitherPromptsNorSends) {
  wenvara_test::FakeDaemon daemon(std::string(R"({"reveal":[)") + kResolvedCode + "]}");
  use(daemon);
  const Answer reply =
      invoke("reveal_secret",
             R"({"name":"gh","reason":"r","copyToClipboard":false,"field":"otp","liveOnly":true})");
  EXPECT_EQ(
      reply.json,
      R"({"code":"otp_live_expired","kind":"daemon","message":"the live code window has closed; reveal it again with Touch ID"})");
  EXPECT_TRUE(prompts().empty());
  EXPECT_TRUE(daemon.requests().empty());
}

// No setting is written here, so the window has its default length of 90 seconds.
TEST_F(RevealCommands, CodeRevealOpensALiveWindowThatSkipsTheGate) {
  wenvara_test::FakeDaemon daemon(std::string(R"({"reveal":[)") + kResolvedCode +
                                  R"(],"describe":[)" + describe_with_field("totp") + "]}");
  use(daemon);
  const std::string args =
      R"({"name":"gh","reason":"r","copyToClipboard":false,"field":"otp","liveOnly":true})";
  const std::string first = R"({"name":"gh","reason":"r","copyToClipboard":false,"field":"otp"})";

  // The end is computed before and after the call, and the reply must lie between the two, so a
  // second ticking over during the call does no harm.
  const auto before = otp_live::expires_at_unix(std::chrono::system_clock::now(), 90);
  const Answer opened = invoke("reveal_secret", first);
  const auto after = otp_live::expires_at_unix(std::chrono::system_clock::now(), 90);
  // Must stop the test here, since an error reply has no number at its end and the parsing below
  // would throw.
  ASSERT_TRUE(opened.ok) << opened.json;
  // otp_live_until is the last key, so the last colon stands before its number, and stoull stops
  // at the closing brace.
  const auto until = std::stoull(opened.json.substr(opened.json.rfind(':') + 1));
  EXPECT_GE(until, before);
  EXPECT_LE(until, after);
  EXPECT_EQ(
      opened.json.substr(0, opened.json.rfind(':')),
      R"({"value":"123456","clipboard_change_count":null,"totp_period":30,"totp_expires_at":1700000030,"otp_live_until")");
  ASSERT_TRUE(services_.grants.remaining("gh", "otp"));

  // The user would decline now; a live re-reveal never asks.
  presence(Prompt::Decline);
  const Answer again = invoke("reveal_secret", args);
  ASSERT_TRUE(again.ok) << again.json;
  // The first reveal did prompt, but its reason went with the replaced provider, so this covers
  // the second reveal alone.
  EXPECT_TRUE(prompts().empty());
  // The window keeps its end.
  EXPECT_LE(std::stoull(again.json.substr(again.json.rfind(':') + 1)), until);
  // The first reveal is sent straight after the prompt. The second is preceded by a describe,
  // which confirms that the field is still a code before the grant is used.
  EXPECT_EQ(
      methods(daemon),
      (std::vector<std::string>{
          R"({"method":"reveal","name":"gh","role":"ui","purpose":"display","field":"otp"})",
          R"({"method":"describe","name":"gh","role":"ui"})",
          R"({"method":"reveal","name":"gh","role":"ui","purpose":"display","field":"otp"})"}));
}

// A setting of 30 is used as it is, 900 is cut down to 600, and 0 turns live windows off.
TEST_F(RevealCommands, LiveWindowSetting) {
  struct Case {
    const char* setting;
    std::optional<std::uint64_t> window;  // none: no window
  };
  const Case cases[] = {{"30", 30}, {"900", 600}, {"0", std::nullopt}};
  for (const Case& c : cases) {
    live_window(c.setting);
    // An unrelated window that is already open, to see whether the setting touches it.
    services_.grants.grant("other", "otp", 1h);
    wenvara_test::FakeDaemon daemon(std::string(R"({"reveal":[)") + kResolvedCode + "]}");
    use(daemon);
    const Answer reply = invoke(
        "reveal_secret", R"({"name":"gh","reason":"r","copyToClipboard":false,"field":"otp"})");
    ASSERT_TRUE(reply.ok) << reply.json;
    const auto left = services_.grants.remaining("gh", "otp");
    if (c.window) {
      ASSERT_TRUE(left) << c.setting;
      // Time passes between the grant and this check, so up to five seconds may be gone: for 900
      // the remainder must be above 595 and at most 600.
      EXPECT_GT(*left, std::chrono::seconds(*c.window) - 5s) << c.setting;
      EXPECT_LE(*left, std::chrono::seconds(*c.window)) << c.setting;
      EXPECT_TRUE(services_.grants.remaining("other", "otp")) << c.setting;
    } else {
      // Off: every grant goes and none is made.
      EXPECT_FALSE(left);
      EXPECT_FALSE(services_.grants.remaining("other", "otp"));
      EXPECT_TRUE(reply.json.ends_with(R"("otp_live_until":null})")) << reply.json;
    }
    // A grant for "gh" left over from this round would send the next one down the live path, which
    // begins with a describe that this scenario has no answer for.
    services_.grants.clear();
  }
}

// A grant alone is not enough. When the field turns out not to be a code, or cannot be checked,
// the grant is dropped and the user is told to reveal again, without a prompt because liveOnly is
// set.
TEST_F(RevealCommands, StaleLiveWindowIsRevokedAndRefused) {
  struct Case {
    std::string scenario;
    // Shows how far the command got: the first two cases end after the describe, and only the
    // third goes on to the reveal.
    std::vector<std::string> sent;
    std::string message;
  };
  const std::string code_reveal =
      R"({"method":"reveal","name":"gh","role":"ui","purpose":"display","field":"otp"})";
  const Case cases[] = {
      // The field became plain text.
      {R"({"describe":[)" + describe_with_field("text") + "]}",
       {R"({"method":"describe","name":"gh","role":"ui"})"},
       "the live code window has closed; reveal it again with Touch ID"},
      // The description cannot be read.
      {R"({"describe":[{"error":{"code":"not_found","message":"gone"}}]})",
       {R"({"method":"describe","name":"gh","role":"ui"})"},
       "the live code window has closed; reveal it again with Touch ID"},
      // The daemon no longer answers with a code.
      {R"({"describe":[)" + describe_with_field("totp") + R"(],"reveal":[)" + kResolvedPlain + "]}",
       {R"({"method":"describe","name":"gh","role":"ui"})", code_reveal},
       "this field is no longer a one-time code; reveal it again with Touch ID"},
  };
  for (const Case& c : cases) {
    // Granted anew in each round, because the command under test revokes it.
    services_.grants.grant("gh", "otp", 1min);
    wenvara_test::FakeDaemon daemon(c.scenario);
    use(daemon);
    const Answer reply = invoke(
        "reveal_secret",
        R"({"name":"gh","reason":"r","copyToClipboard":false,"field":"otp","liveOnly":true})");
    // The error code is the same in every case; only the message tells a closed window from a
    // field that stopped being a code.
    EXPECT_EQ(reply.json,
              R"({"code":"otp_live_expired","kind":"daemon","message":")" + c.message + "\"}");
    EXPECT_EQ(methods(daemon), c.sent);
    EXPECT_FALSE(services_.grants.remaining("gh", "otp"));
    EXPECT_TRUE(prompts().empty());
  }
}

// Only "locked" drops every grant, since the vault as a whole is closed. Other failures concern
// the one secret, whether they come from the daemon, from a reply of the wrong kind or from a
// value that cannot be decoded, so the unrelated grant stays.
TEST_F(RevealCommands, RevealFailures) {
  struct Case {
    std::string reply;
    std::string expected;
    bool grants_kept;  // the unrelated grant
  };
  const Case cases[] = {
      {R"({"error":{"code":"locked","message":"vault is locked"}})",
       R"({"code":"locked","kind":"daemon","message":"vault is locked"})", false},
      {R"({"error":{"code":"not_found","message":"no such secret"}})",
       R"({"code":"not_found","kind":"daemon","message":"no such secret"})", true},
      {R"({"result":{"kind":"ok"}})",
       R"({"code":"unexpected_response","kind":"unexpected_response","message":"daemon returned an unexpected response"})",
       true},
      {R"({"result":{"kind":"resolved","value_b64":"aHV"}})",
       R"({"code":"bad_base64","kind":"daemon","message":"invalid length 3"})", true},
      {R"({"result":{"kind":"resolved","value_b64":"/w=="}})",
       R"({"code":"non_utf8_secret","kind":"daemon","message":"invalid utf-8 sequence of 1 bytes from index 0"})",
       true},
  };
  for (const Case& c : cases) {
    // Renewed in each round, as the "locked" case removes it.
    services_.grants.grant("other", "otp", 1h);
    wenvara_test::FakeDaemon daemon(R"({"reveal":[)" + c.reply + "]}");
    use(daemon);
    const Answer reply =
        invoke("reveal_secret", R"({"name":"db","reason":"r","copyToClipboard":true})");
    EXPECT_EQ(reply.json, c.expected);
    EXPECT_EQ(services_.grants.remaining("other", "otp").has_value(), c.grants_kept) << c.reply;
    // A copy was asked for, so this shows that no failure leaves anything on the clipboard.
    EXPECT_EQ(clipboard_.content(), std::nullopt);
  }
}

// liveOnly is not set here, yet the grant still stands in for the prompt. The daemon's refusal
// takes away the grant for this field alone, unlike "locked", and the command does not then turn
// to the prompt.
TEST_F(RevealCommands, FailedLiveRevealRevokesOnlyItsGrant) {
  services_.grants.grant("gh", "otp", 1min);
  services_.grants.grant("other", "otp", 1min);
  wenvara_test::FakeDaemon daemon(R"({"describe":[)" + describe_with_field("totp") +
                                  R"(],"reveal":[{"error":{"code":"forbidden","message":"no"}}]})");
  use(daemon);
  const Answer reply = invoke(
      "reveal_secret", R"({"name":"gh","reason":"r","copyToClipboard":false,"field":"otp"})");
  EXPECT_EQ(reply.json, R"({"code":"forbidden","kind":"daemon","message":"no"})");
  EXPECT_FALSE(services_.grants.remaining("gh", "otp"));
  EXPECT_TRUE(services_.grants.remaining("other", "otp"));
  EXPECT_TRUE(prompts().empty());
}

// For a copy the purpose is "clipboard" and the value is left out of the reply. The page gets the
// change count instead, which it can hand back to clear_clipboard_if_ours.
TEST_F(RevealCommands, CopyIsClearedLaterWhenStillOurs) {
  wenvara_test::FakeDaemon daemon(std::string(R"({"reveal":[)") + kResolvedPlain + "]}");
  use(daemon);
  const Answer reply =
      invoke("reveal_secret", R"({"name":"db","reason":"r","copyToClipboard":true})");
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(method_of(daemon.requests().at(0)),
            R"({"method":"reveal","name":"db","role":"ui","purpose":"clipboard"})");
  const std::string head = R"({"value":null,"clipboard_change_count":)";
  ASSERT_TRUE(reply.json.starts_with(head)) << reply.json;
  // The number follows the head directly, and stoll stops at the comma after it.
  EXPECT_GT(std::stoll(reply.json.substr(head.size())), 0);
  EXPECT_EQ(clipboard_.content(), "hunter2");

  std::this_thread::sleep_for(kAfterClear);
  EXPECT_EQ(clipboard_.content(), "");
}

// If a slow machine runs the clear before the user's copy, the user's text still ends up on the
// clipboard, so the check holds either way.
TEST_F(RevealCommands, CopyReplacedByTheUserIsLeftAlone) {
  wenvara_test::FakeDaemon daemon(std::string(R"({"reveal":[)") + kResolvedPlain + "]}");
  use(daemon);
  ASSERT_TRUE(invoke("reveal_secret", R"({"name":"db","reason":"r","copyToClipboard":true})").ok);
  clipboard_.user_copies("my own text");
  std::this_thread::sleep_for(kAfterClear);
  EXPECT_EQ(clipboard_.content(), "my own text");
}

// The grant is made once the daemon has answered with a code and before the clipboard is written,
// so a failed write does not take it back.
TEST_F(RevealCommands, CopyWithoutAClipboardFailsAndKeepsTheNewGrant) {
  services_.clipboard.host.store(nullptr);  // headless: nothing attached
  wenvara_test::FakeDaemon daemon(std::string(R"({"reveal":[)") + kResolvedCode + "]}");
  use(daemon);
  const Answer reply =
      invoke("reveal_secret", R"({"name":"gh","reason":"r","copyToClipboard":true,"field":"otp"})");
  EXPECT_EQ(
      reply.json,
      R"({"code":"clipboard_write_failed","kind":"daemon","message":"clipboard write failed: no clipboard: the GTK main loop is not running"})");
  EXPECT_TRUE(services_.grants.remaining("gh", "otp"));
}

TEST_F(RevealCommands, ClearClipboardIfOurs) {
  wenvara_test::FakeDaemon daemon(std::string(R"({"reveal":[)") + kResolvedPlain + "]}");
  use(daemon);
  // An hour keeps the automatic clear out of the way, so an emptied clipboard can only be the
  // command's doing.
  services_.clipboard_clear_delay = 1h;  // the page's call comes first
  const Answer copied =
      invoke("reveal_secret", R"({"name":"db","reason":"r","copyToClipboard":true})");
  ASSERT_TRUE(copied.ok);
  // Cuts out the digits between the seven characters of count": and the comma before totp_period.
  // With a count of 1 the match is at 32, the digit at 39 and the comma at 40, so the length is 40
  // - 32 - 7 = 1.
  const std::string token =
      copied.json.substr(copied.json.find("count\":") + 7,
                         copied.json.find(",\"totp_period") - copied.json.find("count\":") - 7);

  // Tokens that are not ours leave the clipboard alone.
  struct Case {
    std::string args;
    std::string reply;
  };
  // -5 is a valid i64 that matches no write, so the command succeeds and does nothing. The other
  // two are refused as arguments: a fraction, and 9223372036854775808, which is one above the
  // largest i64.
  const Case cases[] = {
      {R"({"expectedChangeCount":-5})", kNull},
      {R"({"expectedChangeCount":1.5})",
       R"("invalid args `expectedChangeCount` for command `clear_clipboard_if_ours`: invalid type: floating point `1.5`, expected i64")"},
      {R"({"expectedChangeCount":9223372036854775808})",
       R"("invalid args `expectedChangeCount` for command `clear_clipboard_if_ours`: invalid value: integer `9223372036854775808`, expected i64")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(invoke("clear_clipboard_if_ours", c.args).json, c.reply) << c.args;
    EXPECT_EQ(clipboard_.content(), "hunter2") << c.args;
  }

  const std::string ours = R"({"expectedChangeCount":)" + token + "}";
  EXPECT_EQ(invoke("clear_clipboard_if_ours", ours).json, kNull);
  EXPECT_EQ(clipboard_.content(), "");
  // The write is forgotten: the same text copied again by the user stays.
  clipboard_.user_copies("hunter2");
  EXPECT_EQ(invoke("clear_clipboard_if_ours", ours).json, kNull);
  EXPECT_EQ(clipboard_.content(), "hunter2");
}

// Stopping removes the open windows and may be repeated; with none left it still answers null.
TEST_F(RevealCommands, SmallSynchronousCommands) {
  services_.grants.grant("gh", "otp", 1min);
  EXPECT_EQ(invoke("otp_live_stop", "{}").json, kNull);
  EXPECT_FALSE(services_.grants.remaining("gh", "otp"));
  EXPECT_EQ(invoke("otp_live_stop", "{}").json, kNull);  // already empty
  // The reply is a JSON string, so the quotes belong to the expected text.
  const Answer state = invoke("screen_capture_state", "{}");
  EXPECT_TRUE(state.ok);
  EXPECT_EQ(state.json, R"("unknown")");
}

}  // namespace
}  // namespace wenvara_ui_lib
