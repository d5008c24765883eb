// The vault commands end to end: wenvara-invoke against the fake daemon, and
// in process where a test key or a scripted presence prompt must be put in.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "command_invoke.hpp"
#include "env_guard.hpp"
#include "fake_daemon.hpp"
#include "otp_live/grants.hpp"
#include "presence/gate.hpp"
#include "temp_dir.hpp"
#include "tool_run.hpp"
#include "tovrik_keystore/keystore.hpp"
#include "tovrik_keystore/passphrase.hpp"
#include "tovrik_keystore/protect.hpp"
#include "tovrik_presence/scripted_provider.hpp"
#include "vault/stored_passphrase.hpp"

namespace {

using namespace std::chrono_literals;
using wenvara_test::FakeDaemon;
using wenvara_test::ToolRun;

// The requests a test may send, each answered with `ok`.
constexpr const char* kOk =
    R"({"unlock":[{"result":{"kind":"ok"}}],"rotate_passphrase":[{"result":{"kind":"ok"}}]})";
// What biometrics_capability answers when no usable passphrase is stored. The tests expect the
// same text when an entry exists but is empty, is not UTF-8 or cannot be opened, so a caller
// cannot tell these cases apart from this reply alone.
constexpr const char* kNoStored =
    R"({"available":false,"kind":"none","reason":"no passphrase stored with DPAPI"})";

// The error object the page gets, compared as a whole string, so the key order code, kind, message
// matters. The pieces are spliced in without escaping; a message with a quote or backslash would
// have to arrive already escaped.
std::string page_error(std::string_view code, std::string_view kind, std::string_view message) {
  return std::string(R"({"code":")") + std::string(code) + R"(","kind":")" + std::string(kind) +
         R"(","message":")" + std::string(message) + "\"}";
}

// A scenario in which `method` answers with `reply` (a result or an error object).
std::string scenario(std::string_view method, std::string_view reply) {
  // For example, scenario("status", R"({"error":{}})") gives {"status":[{"error":{}}]}. The reply
  // becomes the one element of the method's list, so it must be a complete JSON object.
  return std::string("{\"") + std::string(method) + "\":[" + std::string(reply) + "]}";
}

// The entry file of the stored passphrase below `root`, sealed under `keys`.
void write_entry(const std::filesystem::path& root, std::string_view plain,
                 const tovrik_keystore::KeyProvider& keys) {
  // The account name is part of the path and must equal the USERNAME both fixtures set, just as
  // `root` must equal their LOCALAPPDATA; otherwise the command looks for a different entry.
  const auto path =
      *tovrik_keystore::entry_path(root, tovrik_keystore::passphrase_service, "user1");
  std::filesystem::create_directories(path.parent_path());
  // Sealing goes through the key store's own protect(), so a provider with the same key can open
  // the entry again and one with a different key gets the real unprotect error.
  auto blob = tovrik_keystore::protect(plain, keys);
  ASSERT_TRUE(blob.has_value()) << blob.error().display();
  // Opening for output truncates, so a second call replaces the earlier entry. The stream is a
  // temporary that closes at the end of this statement, which puts the whole blob on disk before
  // the command under test reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(blob->data()), static_cast<long>(blob->size()));
}

// A fixed per-user key held in memory.
tovrik_keystore::KeyProvider memory_key(char fill) {
  // `fill` is captured by value because the provider keeps the function after memory_key has
  // returned.
  auto key = [fill]() -> tovrik_keystore::KeyProvider::Result {
    // The key is key_bytes copies of `fill`: two providers made with 'k' are interchangeable,
    // while one made with 'o' cannot open what 'k' sealed.
    return tovrik_proto::SecretString(std::string(tovrik_keystore::key_bytes, fill));
  };
  // Both entry points hand out the same key, so sealing and opening agree whichever of the two the
  // key store calls.
  return {.load = key, .load_or_create = key};
}

// Through the tool, with its own home, key-store root and account name.
class VaultInvoke : public ::testing::Test {
 protected:
  // LOCALAPPDATA and USERNAME decide where the tool looks for the stored passphrase. Pointing them
  // into the temporary directory keeps a real entry of the user running the tests out of the
  // result.
  ToolRun invoke(const std::filesystem::path& socket, std::vector<std::string> args) const {
    return wenvara_test::run_invoke(
        std::move(args),
        wenvara_test::tool_environment(dir_.path(), socket,
                                       {"LOCALAPPDATA=" + root().string(), "USERNAME=user1"}));
  }
  ToolRun invoke(const FakeDaemon& daemon, std::vector<std::string> args) const {
    return invoke(daemon.socket_path(), std::move(args));
  }
  std::filesystem::path root() const { return dir_.path() / "local"; }

  wenvara_test::TempDir dir_;
};

// A status poll exits with 0 whatever happens; trouble shows only in the fields. A
// version_mismatch error sets outdated_daemon, any other error leaves every flag false, and a
// socket that does not exist gives the same answer as that other error.
TEST_F(VaultInvoke, StatusNeverFails) {
  struct Case {
    std::string reply;
    std::string out;
  };
  // The good reply loses its "kind" and gains daemon_reachable and outdated_daemon. Both failures
  // use the same defaults, version 0, locked and an empty path, and differ only in
  // outdated_daemon.
  const Case cases[] = {
      {R"({"result":{"kind":"status","protocol_version":13,"unlocked":true,"vault_path":"/v"}})",
       R"({"protocol_version":13,"unlocked":true,"vault_path":"/v","daemon_reachable":true,"outdated_daemon":false})"},
      {R"({"error":{"code":"version_mismatch","message":"old"}})",
       R"({"protocol_version":0,"unlocked":false,"vault_path":"","daemon_reachable":false,"outdated_daemon":true})"},
      {R"({"error":{"code":"internal","message":"m"}})",
       R"({"protocol_version":0,"unlocked":false,"vault_path":"","daemon_reachable":false,"outdated_daemon":false})"},
  };
  // Each case gets a fresh daemon, so the list of sent requests holds just the one from this run.
  for (const Case& c : cases) {
    FakeDaemon daemon(scenario("status", c.reply));
    const ToolRun run = invoke(daemon, {"vault_status"});
    EXPECT_EQ(run.exit_code, 0) << c.reply;
    EXPECT_EQ(run.out, c.out + "\n");
    EXPECT_EQ(sent(daemon), std::vector<std::string>{R"({"method":"status"})"});
  }
  // No daemon listens on this path, so the connection itself fails instead of an error reply
  // coming back.
  const ToolRun gone = invoke(dir_.path() / "no-daemon.sock", {"vault_status"});
  EXPECT_EQ(gone.exit_code, 0);
  EXPECT_EQ(gone.out, std::string(cases[2].out) + "\n");
}

// One daemon answers three unlocks in the order listed: an ok with an extra field, an error, and a
// reply of the wrong kind. They must become null, an error with the daemon's own code and message,
// and unexpected_response.
TEST_F(VaultInvoke, UnlockWithTypedPassphrase) {
  FakeDaemon daemon(
      R"({"unlock":[{"result":{"kind":"ok","detail":"x"}},)"
      R"({"error":{"code":"bad_passphrase","message":"wrong passphrase"}},)"
      R"({"result":{"kind":"status","protocol_version":1,"unlocked":true,"vault_path":""}}]})");
  const ToolRun ok =
      invoke(daemon, {"vault_unlock", R"({"passphrase":"h\u00e9 \"x\"","useTouchid":false})"});
  EXPECT_EQ(ok.exit_code, 0);
  EXPECT_EQ(ok.out, "null\n");
  const ToolRun bad =
      invoke(daemon, {"vault_unlock", R"({"passphrase":"nope","useTouchid":false})"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.out, page_error("bad_passphrase", "daemon", "wrong passphrase") + "\n");
  const ToolRun odd = invoke(daemon, {"vault_unlock", R"({"passphrase":"p","useTouchid":false})"});
  EXPECT_EQ(odd.out, page_error("unexpected_response", "unexpected_response",
                                "daemon returned an unexpected response") +
                         "\n");
  EXPECT_EQ(sent(daemon), (std::vector<std::string>{
                              "{\"method\":\"unlock\",\"passphrase\":\"h\xC3\xA9 \\\"x\\\"\"}",
                              R"({"method":"unlock","passphrase":"nope"})",
                              R"({"method":"unlock","passphrase":"p"})",
                          }));
}

// Every case must be turned down before the daemon is contacted. An absent, null or empty
// passphrase counts as a request for auto-unlock and gets one shared message, while a missing or
// mistyped argument yields a bare JSON string instead of an error object.
TEST_F(VaultInvoke, UnlockRefusedWithoutSendingAnything) {
  const std::string no_auto =
      page_error("auto_unlock_unavailable", "daemon",
                 "no auto-unlock is configured — enter your passphrase below to unlock the vault");
  const std::string empty =
      page_error("empty", "keystore",
                 "no passphrase stored in the OS keystore — enter your passphrase below to unlock");
  struct Case {
    const char* args;
    std::string out;
  };
  const Case cases[] = {
      {R"({"useTouchid":false})", no_auto},
      {R"({"passphrase":null,"useTouchid":false})", no_auto},
      {R"({"passphrase":"","useTouchid":false})", no_auto},
      // Nothing stored: the typed passphrase is not used instead.
      {R"({"passphrase":"typed","useTouchid":true})", empty},
      {R"({"passphrase":"typed"})",
       "\"invalid args `useTouchid` for command `vault_unlock`: command vault_unlock missing "
       "required key useTouchid\""},
      {R"({"passphrase":7,"useTouchid":false})",
       "\"invalid args `passphrase` for command `vault_unlock`: invalid type: integer `7`, "
       "expected a string\""},
  };
  // This daemon would accept an unlock, so a request sent by mistake would show up both as exit
  // code 0 and in the request list checked after the loop.
  FakeDaemon daemon(scenario("unlock", R"({"result":{"kind":"ok"}})"));
  for (const Case& c : cases) {
    const ToolRun run = invoke(daemon, {"vault_unlock", c.args});
    EXPECT_EQ(run.exit_code, 1) << c.args;
    EXPECT_EQ(run.out, c.out + "\n") << c.args;
  }
  EXPECT_TRUE(daemon.requests().empty());
}

// Without a Secret Service holding the key, an entry file cannot be opened:
// the read fails and nothing reaches the daemon.
TEST_F(VaultInvoke, StoredPassphraseThatCannotBeOpened) {
  // The same path the tool derives from its LOCALAPPDATA and USERNAME, so it finds this file
  // instead of reporting that nothing is stored.
  const auto path =
      *tovrik_keystore::entry_path(root(), tovrik_keystore::passphrase_service, "user1");
  std::filesystem::create_directories(path.parent_path());
  // The parentheses make this 64 copies of 'z', filler that protect() never produced.
  std::ofstream(path, std::ios::binary) << std::string(64, 'z');

  FakeDaemon daemon(kOk);
  const ToolRun run = invoke(daemon, {"vault_unlock", R"({"useTouchid":true})"});
  EXPECT_EQ(run.exit_code, 1);
  // Only the start is compared; the detail after the last colon is left open and printed if the
  // check fails.
  EXPECT_TRUE(run.out.starts_with(
      R"({"code":"unavailable","kind":"keystore","message":"platform error: unprotect failed: )"))
      << run.out;
  EXPECT_TRUE(daemon.requests().empty());

  // The probe treats the entry that unlock has just failed on as no passphrase at all, and
  // succeeds with that answer.
  const ToolRun probe = invoke(daemon, {"biometrics_capability"});
  EXPECT_EQ(probe.exit_code, 0);
  EXPECT_EQ(probe.out, std::string(kNoStored) + "\n");
}

// The first lock passes no argument object and the second one an unknown key. Both must send the
// same bare frame, and the daemon's error must reach the page with its code and message unchanged.
TEST_F(VaultInvoke, LockSendsLockAndPassesFailuresOn) {
  FakeDaemon daemon(
      R"({"lock":[{"result":{"kind":"ok"}},{"error":{"code":"internal","message":"m"}}]})");
  EXPECT_EQ(invoke(daemon, {"vault_lock"}).out, "null\n");
  const ToolRun refused = invoke(daemon, {"vault_lock", R"({"ignored":1})"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, page_error("internal", "daemon", "m") + "\n");
  EXPECT_EQ(sent(daemon),
            (std::vector<std::string>{R"({"method":"lock"})", R"({"method":"lock"})"}));
}

// Checks how the page's arguments turn into the daemon's frame. An absent and a null firstSecret
// both become null, a secret may be an object or a four-element array, unknown keys are dropped, a
// missing purpose becomes null, and the value travels in base64 as value_b64.
TEST_F(VaultInvoke, FirstRunCommit) {
  const std::string result =
      R"({"vault_initialized":true,"unlock_outcome":"stashed","first_secret_added":false,"hooks_registered":true,"mcp_registered":false})";
  struct Case {
    std::string args;
    std::string out;
    std::string frame;  // empty: nothing may be sent
  };
  // Ends right after the colon, so each row supplies the quoted method and the rest of the frame.
  const std::string prefix = R"({"method":"first_run_commit","passphrase":"pw","unlock_method":)";
  // An empty value is accepted and encodes to an empty string, but a missing one is an error. The
  // one-byte value "v" becomes dg==, with two padding characters. In the last row all three
  // arguments are wrong, and only passphrase is reported.
  const Case cases[] = {
      {R"({"passphrase":"pw","unlockMethod":"keystore","firstSecret":null})", result,
       prefix + R"("keystore","first_secret":null,"role":"ui"})"},
      {R"({"passphrase":"pw","unlockMethod":"interactive"})", result,
       prefix + R"("interactive","first_secret":null,"role":"ui"})"},
      // "pässwörd?>" in base64 needs both padding and the characters + and /.
      {R"({"passphrase":"pw","unlockMethod":"biometric","firstSecret":{"name":"gh","kind":"login","value":"p\u00e4ssw\u00f6rd?>>","extra":1}})",
       result,
       prefix +
           R"("biometric","first_secret":{"name":"gh","kind":"login","value_b64":"cMOkc3N3w7ZyZD8+Pg==","purpose":null},"role":"ui"})"},
      {R"({"passphrase":"pw","unlockMethod":"keystore","firstSecret":["gh","api_key","v",null]})",
       result,
       prefix +
           R"("keystore","first_secret":{"name":"gh","kind":"api_key","value_b64":"dg==","purpose":null},"role":"ui"})"},
      {R"({"passphrase":"pw","unlockMethod":"keystore","firstSecret":{"name":"gh","kind":"login","value":"","purpose":"ci"}})",
       result,
       prefix +
           R"("keystore","first_secret":{"name":"gh","kind":"login","value_b64":"","purpose":"ci"},"role":"ui"})"},
      {R"({"passphrase":"pw","unlockMethod":"keystore","firstSecret":["gh","login","v"]})",
       "\"invalid args `firstSecret` for command `first_run_commit`: invalid length 3, expected "
       "struct FirstSecretArg with 4 elements\"",
       ""},
      {R"({"passphrase":"pw","unlockMethod":"keystore","firstSecret":{"name":"gh","kind":"login"}})",
       "\"invalid args `firstSecret` for command `first_run_commit`: missing field `value`\"", ""},
      // The first bad argument in reading order is the one reported.
      {R"({"unlockMethod":"touch","firstSecret":[]})",
       "\"invalid args `passphrase` for command `first_run_commit`: command first_run_commit "
       "missing required key passphrase\"",
       ""},
  };
  for (const Case& c : cases) {
    FakeDaemon daemon(scenario(
        "first_run_commit",
        R"({"result":{"kind":"first_run_result","vault_initialized":true,"unlock_outcome":"stashed","first_secret_added":false,"hooks_registered":true,"mcp_registered":false}})"));
    const ToolRun run = invoke(daemon, {"first_run_commit", c.args});
    EXPECT_EQ(run.out, c.out + "\n") << c.args;
    // An empty frame also marks the row as a refusal: the exit code must then be 1 and the daemon
    // must have seen nothing.
    EXPECT_EQ(run.exit_code, c.frame.empty() ? 1 : 0) << c.args;
    const auto frames = sent(daemon);
    if (c.frame.empty()) {
      EXPECT_TRUE(frames.empty()) << c.args;
    } else {
      EXPECT_EQ(frames, std::vector<std::string>{c.frame}) << c.args;
    }
  }
}

// Commands that relay one daemon reply to the page as it is.
TEST_F(VaultInvoke, RelayedReplies) {
  struct Case {
    std::string command;
    std::string args;
    std::string method;
    std::string reply;  // the result's fields after "kind"
    std::string out;
    std::string frame;
  };
  // The two unlock_method_status rows show optional fields: those the daemon leaves out come back
  // as null in their fixed place, those it sends pass through. The try_auto_restash row supplies a
  // passphrase that must not appear in the frame.
  const Case cases[] = {
      {"capabilities", "{}", "capabilities",
       R"("os":"linux","arch":"x86_64","biometric_keystore":false,"os_keystore_usable":true,"ever_installed":true,"vault_present":false)",
       R"({"os":"linux","arch":"x86_64","biometric_keystore":false,"os_keystore_usable":true,"ever_installed":true,"vault_present":false})",
       R"({"method":"capabilities","role":"ui"})"},
      {"unlock_method_status", "{}", "unlock_method_status",
       R"("configured_mode":"keystore","biometric_available":false,"os":"linux")",
       R"({"configured_mode":"keystore","configured_biometric":null,"keystore_entry_present":null,"biometric_available":false,"os":"linux"})",
       R"({"method":"unlock_method_status","role":"ui"})"},
      {"unlock_method_status", "{}", "unlock_method_status",
       R"("configured_mode":"m","configured_biometric":true,"keystore_entry_present":false,"biometric_available":true,"os":"o")",
       R"({"configured_mode":"m","configured_biometric":true,"keystore_entry_present":false,"biometric_available":true,"os":"o"})",
       R"({"method":"unlock_method_status","role":"ui"})"},
      {"restash_keychain", R"({"passphrase":"pw","unlockMethod":"keystore"})", "restash_keychain",
       R"("unlock_outcome":"restashed")", R"({"unlock_outcome":"restashed"})",
       R"({"method":"restash_keychain","passphrase":"pw","unlock_method":"keystore","role":"ui"})"},
      {"try_auto_restash", R"({"unlockMethod":"biometric","passphrase":"unused"})",
       "try_auto_restash", R"("unlock_outcome":"none")", R"({"unlock_outcome":"none"})",
       R"({"method":"try_auto_restash","unlock_method":"biometric","role":"ui"})"},
  };
  for (const Case& c : cases) {
    // The result kind equals the method name except for the two restash commands, which share
    // restash_result. With the wrong kind the tool would answer unexpected_response.
    const std::string kind = c.method == "restash_keychain" || c.method == "try_auto_restash"
                                 ? "restash_result"
                                 : c.method;
    // The row's fields are spliced in after the kind, giving for example
    // {"result":{"kind":"restash_result","unlock_outcome":"none"}}. The comma is fixed, so `reply`
    // must not be empty.
    FakeDaemon daemon(scenario(c.method, R"({"result":{"kind":")" + kind + "\"," + c.reply + "}}"));
    const ToolRun run = invoke(daemon, {c.command, c.args});
    EXPECT_EQ(run.exit_code, 0) << c.command << run.out;
    EXPECT_EQ(run.out, c.out + "\n");
    EXPECT_EQ(sent(daemon), std::vector<std::string>{c.frame});
  }

  const std::string unexpected = page_error("unexpected_response", "unexpected_response",
                                            "daemon returned an unexpected response") +
                                 "\n";
  // Each method has its own list of replies, so one daemon serves both failures: a result of the
  // wrong kind and an error to pass on.
  FakeDaemon daemon(
      R"({"capabilities":[{"result":{"kind":"ok"}}],)"
      R"("try_auto_restash":[{"error":{"code":"locked","message":"vault is locked"}}]})");
  EXPECT_EQ(invoke(daemon, {"capabilities"}).out, unexpected);
  EXPECT_EQ(invoke(daemon, {"try_auto_restash", R"({"unlockMethod":"keystore"})"}).out,
            page_error("locked", "daemon", "vault is locked") + "\n");
  // Variant names are case-sensitive. The capital K is refused while the arguments are read,
  // before anything is sent.
  EXPECT_EQ(invoke(daemon, {"try_auto_restash", R"({"unlockMethod":"Keystore"})"}).out,
            "\"invalid args `unlockMethod` for command `try_auto_restash`: unknown variant "
            "`Keystore`, expected one of `biometric`, `keystore`, `interactive`\"\n");
  // Three invocations but two requests, which shows that the misspelled variant never reached the
  // daemon.
  EXPECT_EQ(sent(daemon).size(), 2u);
}

// This sandbox has no presence prompt: the gate refuses with the fixed text.
TEST_F(VaultInvoke, GateRefusesWithoutAPrompt) {
  // kOk would accept a rotate_passphrase request, so a command that slipped past the gate would
  // succeed here and be noticed.
  FakeDaemon daemon(kOk);
  const ToolRun rotate =
      invoke(daemon, {"rotate_passphrase", R"({"newPassphrase":"n3w","reason":"Rotate"})"});
  EXPECT_EQ(rotate.exit_code, 1);
  EXPECT_EQ(
      rotate.out,
      page_error("biometrics_failed", "daemon", "biometrics unsupported on this platform") + "\n");
  // The same refusal is a bare string for this command and an error object for rotate_passphrase.
  // The empty reason is no argument error; the command still gets as far as the gate.
  const ToolRun touch = invoke(daemon, {"authenticate_with_touchid", R"({"reason":""})"});
  EXPECT_EQ(touch.exit_code, 1);
  EXPECT_EQ(touch.out, "\"biometrics unsupported on this platform\"\n");
  // Arguments are checked before the gate, so the missing key is reported instead of the platform
  // refusal.
  const ToolRun no_reason = invoke(daemon, {"rotate_passphrase", R"({"newPassphrase":"n3w"})"});
  EXPECT_EQ(no_reason.out,
            "\"invalid args `reason` for command `rotate_passphrase`: command rotate_passphrase "
            "missing required key reason\"\n");
  EXPECT_TRUE(daemon.requests().empty());
}

// In process: the invocation goes through the dispatcher and the test waits
// for its one reply.
class VaultInProcess : public ::testing::Test {
 protected:
  // All invocations of one test share services_, so grants, keys and the presence provider set by
  // one step are still there for the next.
  wenvara_test::Answer invoke(std::string command, std::string_view args) {
    return wenvara_test::invoke(services_, std::move(command), args);
  }
  // Joins outcome and JSON into one string, such as "ok null", so that a single comparison checks
  // both.
  static std::string out(const wenvara_test::Answer& r) {
    return (r.ok ? "ok " : "error ") + r.json;
  }
  // The endpoint stays in services_ until it is replaced, so a test that starts another daemon
  // must call this again before invoking.
  void use(const FakeDaemon& daemon) {
    services_.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon.socket_path());
  }

  wenvara_test::TempDir dir_;
  // Members are built in order of declaration: dir_ must come first because its path is used here,
  // and services_ comes last, when both variables are already set. Here the key-store root is the
  // directory itself, not a "local" folder below it.
  wenvara_test::EnvGuard local_{"LOCALAPPDATA", dir_.path().string()};
  wenvara_test::EnvGuard user_{"USERNAME", "user1"};
  wenvara_ui_lib::core::Services services_;
};

// The passphrase goes to the daemon only after a confirmed prompt. Declining gives
// biometrics_denied with a fixed text, while a prompt that fails gives biometrics_failed with the
// provider's own text.
TEST_F(VaultInProcess, RotateAfterTheGate) {
  using Answer = tovrik_presence::ScriptedProvider::Answer;
  struct Case {
    Answer answer;
    std::string out;
    bool sends;
  };
  const Case cases[] = {
      {Answer::Confirm, "ok null", true},
      {Answer::Decline,
       "error " + page_error("biometrics_denied", "daemon", "biometric authentication was denied"),
       false},
      {Answer::Fail, "error " + page_error("biometrics_failed", "daemon", "no agent"), false},
  };
  for (const Case& c : cases) {
    tovrik_presence::ScriptedProvider provider(c.answer, "no agent");
    // services_ gets only the address of a provider that lives for this pass, so each pass sets it
    // before invoking.
    services_.presence = &provider;
    FakeDaemon daemon(scenario("rotate_passphrase", R"({"result":{"kind":"ok"}})"));
    use(daemon);
    EXPECT_EQ(out(invoke("rotate_passphrase", R"({"newPassphrase":"n3w","reason":"Change it"})")),
              c.out);
    // The page's reason must reach the prompt word for word, and the prompt must appear exactly
    // once.
    EXPECT_EQ(provider.reasons(), std::vector<std::string>{"Change it"});
    // The daemon would accept every request, so only the gate can keep the list empty in the
    // declined and failed cases.
    EXPECT_EQ(
        sent(daemon),
        c.sends
            ? std::vector<
                  std::
                      string>{R"({"method":"rotate_passphrase","new_passphrase":"n3w","role":"ui"})"}
            : std::vector<std::string>{});
  }
}

// Declining is a normal answer here, a successful false, unlike rotate_passphrase, where it is an
// error. Only a failing prompt makes this command fail, with the provider's text as a bare string.
TEST_F(VaultInProcess, AuthenticateAnswersWithABooleanOrAText) {
  using Answer = tovrik_presence::ScriptedProvider::Answer;
  const std::pair<Answer, std::string> cases[] = {
      {Answer::Confirm, "ok true"},
      {Answer::Decline, "ok false"},
      {Answer::Fail, "error \"no agent\""},
  };
  for (const auto& [answer, expected] : cases) {
    tovrik_presence::ScriptedProvider provider(answer, "no agent");
    services_.presence = &provider;
    EXPECT_EQ(out(invoke("authenticate_with_touchid", R"({"reason":"Who is there?"})")), expected);
    EXPECT_EQ(provider.reasons(), std::vector<std::string>{"Who is there?"});
  }
}

// With useTouchid set, the stored passphrase is sent and the typed one ignored. The non-ASCII
// character shows that the plaintext survives sealing, opening and JSON encoding.
TEST_F(VaultInProcess, UnlockWithTheStoredPassphrase) {
  // Replaces the key source, so the test can seal an entry that the command is able to open,
  // without a key service of the operating system.
  services_.keys = memory_key('k');
  write_entry(dir_.path(), "stored \xC3\xA9", memory_key('k'));
  FakeDaemon daemon(kOk);
  use(daemon);
  EXPECT_EQ(out(invoke("vault_unlock", R"({"passphrase":"typed","useTouchid":true})")), "ok null");
  EXPECT_EQ(sent(daemon),
            std::vector<std::string>{"{\"method\":\"unlock\",\"passphrase\":\"stored \xC3\xA9\"}"});
  // A readable entry alone makes the capability available; kind stays "none" and reason turns
  // null.
  EXPECT_EQ(out(invoke("biometrics_capability", "{}")),
            R"(ok {"available":true,"kind":"none","reason":null})");
}

// Three entries that fail at successive stages: one does not open, one opens but is empty, one
// opens but holds bytes that cannot occur in UTF-8. Unlock must tell them apart and send nothing
// in any case.
TEST_F(VaultInProcess, StoredPassphraseMissingOrUnreadable) {
  struct Case {
    const char* what;
    std::string plain;
    char sealed_with;
    std::string out;
  };
  const Case cases[] = {
      {"empty plaintext", "", 'k',
       "error " + page_error("empty", "keystore",
                             "no passphrase stored in the OS keystore — enter your passphrase "
                             "below to unlock")},
      {"another user's key", "pw", 'o',
       "error " + page_error("unavailable", "keystore",
                             "platform error: unprotect failed: blob does not open (likely "
                             "tampered ciphertext or wrong user/machine)")},
      {"not UTF-8", "\xFF\xFE", 'k',
       "error " + page_error("unavailable", "keystore", "stored passphrase is not UTF-8")},
  };
  services_.keys = memory_key('k');
  FakeDaemon daemon(kOk);
  use(daemon);
  for (const Case& c : cases) {
    // Overwrites the entry of the previous case. Only the sealing key varies, while services_
    // keeps opening with 'k', so 'o' stands for another user's key.
    write_entry(dir_.path(), c.plain, memory_key(c.sealed_with));
    EXPECT_EQ(out(invoke("vault_unlock", R"({"useTouchid":true})")), c.out) << c.what;
    // The probe gives one and the same answer for all three, although unlock reports a different
    // error for each.
    EXPECT_EQ(out(invoke("biometrics_capability", "{}")), std::string("ok ") + kNoStored) << c.what;
  }
  EXPECT_TRUE(daemon.requests().empty());
}

// Live codes may outlast a status poll only if the vault is reported unlocked. A locked vault, an
// outdated daemon, no daemon and a failed lock must each drop the grants.
TEST_F(VaultInProcess, LockedOrUnreachableVaultDropsLiveCodes) {
  const auto remaining = [this](std::string_view name, std::string_view field) {
    return services_.grants.remaining(name, field);
  };
  // Grants the code and confirms that it is live, so that a later check for its absence proves a
  // drop. The 60 seconds are far longer than a step should take, which keeps expiry from being
  // mistaken for one.
  const auto granted = [this, remaining] {
    services_.grants.grant("gh", "totp", 60s);
    return remaining("gh", "totp").has_value();
  };
  {
    // The control case: a poll that finds the vault unlocked must leave the grant alone. Without
    // it, dropping the grants on every poll would pass the rest of the test.
    FakeDaemon daemon(scenario(
        "status",
        R"({"result":{"kind":"status","protocol_version":13,"unlocked":true,"vault_path":"/v"}})"));
    use(daemon);
    ASSERT_TRUE(granted());
    invoke("vault_status", "{}");
    EXPECT_TRUE(remaining("gh", "totp").has_value()) << "unlocked keeps them";
  }
  for (const char* reply :
       {R"({"result":{"kind":"status","protocol_version":13,"unlocked":false,"vault_path":"/v"}})",
        R"({"error":{"code":"version_mismatch","message":"m"}})"}) {
    FakeDaemon daemon(scenario("status", reply));
    use(daemon);
    // The previous pass dropped the grant, so each reply needs a new one to act on.
    ASSERT_TRUE(granted());
    invoke("vault_status", "{}");
    EXPECT_FALSE(remaining("gh", "totp").has_value()) << reply;
  }
  // No daemon at all: both the status poll and a failed lock drop them.
  services_.daemon = wenvara_ui_lib::ipc::Endpoint::at(dir_.path() / "none.sock");
  ASSERT_TRUE(granted());
  // The poll still succeeds without a daemon, and the grants are dropped even so.
  EXPECT_TRUE(invoke("vault_status", "{}").ok);
  EXPECT_FALSE(remaining("gh", "totp").has_value());
  // Granted anew because the poll has just dropped it; otherwise the check after the lock would
  // hold without the lock doing anything.
  ASSERT_TRUE(granted());
  // The lock itself fails with daemon_unreachable, yet the codes must go: an error reply does not
  // excuse keeping them live.
  const auto lock = invoke("vault_lock", "{}");
  EXPECT_FALSE(lock.ok);
  EXPECT_TRUE(lock.json.starts_with(R"({"code":"daemon_unreachable","kind":"not_reachable")"));
  EXPECT_FALSE(remaining("gh", "totp").has_value());
}

}  // namespace
