// The secret commands end to end: the program's dispatcher against the fake
// daemon, checking the requests sent, the results and the error objects.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "command_invoke.hpp"
#include "fake_daemon.hpp"
#include "wipe_watch.hpp"

namespace {

using wenvara_test::Answer;
using wenvara_test::FakeDaemon;
using wenvara_ui_lib::core::Services;

// Holds only some of the keys; reading it and writing it back must give kMetaWritten, with the
// others filled in.
constexpr std::string_view kMeta =
    R"({"name":"db","kind":"password","scope":null,"created_at":"t","last_used_at":null,"purpose":null})";

// Builds the error object as the page receives it. The parts are pasted in without escaping, so
// they must not contain quotes or backslashes.
std::string page_error(std::string_view code, std::string_view kind, std::string_view message) {
  return std::string(R"({"code":")") + std::string(code) + R"(","kind":")" + std::string(kind) +
         R"(","message":")" + std::string(message) + "\"}";
}

// One daemon and the services that talk to it. The daemon is declared first, so it is listening
// before the services get its path and is destroyed after them.
struct Fixture {
  explicit Fixture(std::string_view scenario) : daemon(scenario) {
    services.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon.socket_path());
  }
  Answer run(std::string command, std::string_view args) {
    return wenvara_test::invoke(services, std::move(command), args);
  }
  FakeDaemon daemon;
  Services services;
};

// kMeta as the record's writer writes it: every key, defaults included.
const std::string kMetaWritten =
    R"([{"name":"db","kind":"password","scope":null,"created_at":"t","last_used_at":null,"purpose":null,)"
    R"("tags":[],"notes":null,"env":null,"tier":null,"rotation":null,"deleted_at":null,"purge_after":null,)"
    R"("never_reveal":false,"approval":"always","allowed_paths":[]}])";

// An array holding one scripted answer, ready to be the value of a method's key in a scenario. The
// argument must itself be a JSON array of records.
std::string list_reply(std::string_view secrets) {
  return std::string(R"([{"result":{"kind":"list","secrets":)") + std::string(secrets) + "}}]";
}

// Only rotation_due returns a record, so the written form is checked once and the other listings
// stay empty. The single "list" answer serves all three list_secrets cases.
const std::string kListScenario = "{\"list\":" + list_reply("[]") + ",\"rotation_due\":" +
                                  list_reply(std::string("[") + std::string(kMeta) + "]") +
                                  ",\"list_deleted\":" + list_reply("[]") + "}";

// A missing scope and a null one are both sent as null, while an empty string stays an empty
// string. The request spells out each filter key even when unset, and a negative number of days is
// passed on unchanged.
TEST(SecretListing, SendsTheExactRequests) {
  struct Case {
    const char* command;
    const char* args;
    const char* method;
    // Null where the reply is kMetaWritten.
    const char* result;
  };
  const std::vector<Case> cases = {
      {"list_secrets", "{}",
       R"({"method":"list","role":"ui","scope":null,"cwd":null,"project_only":false,"filter":{"provider":null,"project":null,"client":null,"env":null,"tier":null}})",
       "[]"},
      {"list_secrets", R"({"scope":null})",
       R"({"method":"list","role":"ui","scope":null,"cwd":null,"project_only":false,"filter":{"provider":null,"project":null,"client":null,"env":null,"tier":null}})",
       "[]"},
      {"list_secrets", R"({"scope":""})",
       R"({"method":"list","role":"ui","scope":"","cwd":null,"project_only":false,"filter":{"provider":null,"project":null,"client":null,"env":null,"tier":null}})",
       "[]"},
      {"rotation_due", R"({"withinDays":-3})", R"({"method":"rotation_due","within_days":-3})",
       nullptr},
      {"list_deleted_secrets", "{}", R"({"method":"list_deleted"})", "[]"},
  };
  Fixture f(kListScenario);
  for (const Case& c : cases) {
    const Answer a = f.run(c.command, c.args);
    EXPECT_TRUE(a.ok) << c.command << a.json;
    EXPECT_EQ(a.json, c.result ? std::string(c.result) : kMetaWritten) << c.command;
    // The cases share one daemon, so the last logged request is the one this case caused. The
    // helper is found through the namespace of its argument.
    EXPECT_EQ(sent(f.daemon).back(), c.method) << c.command << " " << c.args;
  }
  // Each command sends exactly one request, with no retries or extra lookups.
  EXPECT_EQ(sent(f.daemon).size(), cases.size());
}

// withinDays has no default: leaving it out, null, a fraction and a quoted number are each refused
// with their own reason. The reply is a JSON string, which is why the quotes around 14 are escaped
// in the last case.
TEST(SecretListing, RefusesBadArgumentsWithoutSending) {
  struct Case {
    const char* args;
    const char* reason;
  };
  Fixture f(kListScenario);
  for (const Case& c :
       {Case{"{}", "command rotation_due missing required key withinDays"},
        Case{R"({"withinDays":null})", "invalid type: null, expected i64"},
        Case{R"({"withinDays":14.5})", "invalid type: floating point `14.5`, expected i64"},
        Case{R"({"withinDays":"14"})", R"(invalid type: string \"14\", expected i64)"}}) {
    const Answer a = f.run("rotation_due", c.args);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.json, std::string("\"invalid args `withinDays` for command `rotation_due`: ") +
                          c.reason + "\"");
  }
  // The scenario could have answered, so an empty log shows that the arguments are checked before
  // anything is sent.
  EXPECT_TRUE(f.daemon.requests().empty());
}

// The daemon's answer has its keys shuffled on purpose, with stats before secret and count before
// tool. A reply that merely forwarded it would fail, so this shows that the description is parsed
// and written anew. The rest of the secret, between the two compared ends, is left unchecked.
TEST(SecretListing, WritesTheDescriptionInItsOwnKeyOrder) {
  Fixture f(
      std::string(
          R"({"describe":[{"result":{"kind":"describe","stats":{"last_revealed_at":"r",)"
          R"("by_tool_30d":[{"count":2,"tool":"cli"}],"last_30d":{"error":1,"ok":3,"denied":0},)"
          R"("last_resolved_at":null,"last_7d":{"denied":4,"error":0,"ok":5}},"secret":)") +
      std::string(kMeta) + "}}]}");
  const Answer a = f.run("describe_secret", R"({"name":"db"})");
  ASSERT_TRUE(a.ok) << a.json;
  EXPECT_TRUE(a.json.starts_with(R"({"secret":{"name":"db","kind":"password")")) << a.json;
  EXPECT_TRUE(a.json.ends_with(
      R"(,"stats":{"last_7d":{"ok":5,"denied":4,"error":0},"last_30d":{"ok":3,"denied":0,"error":1},)"
      R"("by_tool_30d":[{"tool":"cli","count":2}],"last_resolved_at":null,"last_revealed_at":"r"}})"))
      << a.json;
  EXPECT_EQ(sent(f.daemon)[0], R"({"method":"describe","name":"db","role":"ui"})");
}

TEST(SecretListing, PassesFailuresOn) {
  {
    // A well-formed answer of the wrong kind: a description where a list was asked for.
    Fixture f(
        R"({"list":[{"result":{"kind":"describe","secret":{"name":"x","kind":"env","created_at":"t"}}}]})");
    EXPECT_EQ(f.run("list_secrets", "{}").json,
              page_error("unexpected_response", "unexpected_response",
                         "daemon returned an unexpected response"));
  }
  {
    // The daemon's own code and message reach the page unchanged, with the kind "daemon".
    Fixture f(R"({"describe":[{"error":{"code":"not_found","message":"no secret named x"}}]})");
    EXPECT_EQ(f.run("describe_secret", R"({"name":"x"})").json,
              page_error("not_found", "daemon", "no secret named x"));
  }
  {
    Fixture f("{}");
    // Stopped after the fixture has taken the socket path, so the command has an address but
    // nobody answers there.
    f.daemon.stop();
    const Answer a = f.run("list_deleted_secrets", "{}");
    EXPECT_FALSE(a.ok);
    // Only the code and kind are fixed here; the message after them may vary.
    EXPECT_TRUE(a.json.starts_with(R"({"code":"daemon_unreachable","kind":"not_reachable")"))
        << a.json;
  }
}

// The template depends on the kind and the names in "have" alone, so no daemon is set up.
TEST(FieldTemplate, DescribesEveryKind) {
  struct Case {
    const char* args;
    const char* result;
  };
  // Names match exactly: "SSID" and " ssid" do not count as ssid, which stays missing. A repeated
  // name counts once and an unknown one is ignored. missing_required lists absent fields that are
  // not optional, so a credit card with cvv and pin still lacks cardholder and expiration, while
  // an ssh_key without a passphrase lacks nothing.
  const std::vector<Case> cases = {
      {R"({"kind":"env","have":[]})",
       R"({"primary_label_key":"secrets.field.value","primary_multiline":false,"fields":[],"missing_required":[]})"},
      {R"({"kind":"secure_note","have":["x"]})",
       R"({"primary_label_key":"secrets.field.note","primary_multiline":true,"fields":[],"missing_required":[]})"},
      {R"({"kind":"wifi","have":["SSID"," ssid","security","security","other"]})",
       R"({"primary_label_key":"secrets.field.password","primary_multiline":false,"fields":[)"
       R"j({"slug":"ssid","kind":"text","label":"Network (SSID)","label_key":"secrets.field.ssid","optional":false,"present":false},)j"
       R"j({"slug":"security","kind":"text","label":"Security (WPA2…)","label_key":"secrets.field.security","optional":true,"present":true}],)j"
       R"("missing_required":["ssid"]})"},
      {R"({"kind":"ssh_key","have":["host"]})",
       R"({"primary_label_key":"secrets.field.private_key","primary_multiline":true,"fields":[)"
       R"({"slug":"public_key","kind":"text","label":"Public key","label_key":"secrets.field.public_key","optional":true,"present":false},)"
       R"({"slug":"passphrase","kind":"password","label":"Passphrase","label_key":"secrets.field.passphrase","optional":true,"present":false},)"
       R"({"slug":"host","kind":"text","label":"Host","label_key":"secrets.field.host","optional":true,"present":true}],"missing_required":[]})"},
      {R"({"kind":"credit_card","have":["cvv","pin"]})",
       R"({"primary_label_key":"secrets.field.card_number","primary_multiline":false,"fields":[)"
       R"({"slug":"cardholder","kind":"text","label":"Cardholder","label_key":"secrets.field.cardholder","optional":false,"present":false},)"
       R"({"slug":"cvv","kind":"password","label":"CVV","label_key":"secrets.field.cvv","optional":false,"present":true},)"
       R"j({"slug":"expiration","kind":"date","label":"Expiration (MM/YY)","label_key":"secrets.field.expiration","optional":false,"present":false},)j"
       R"({"slug":"pin","kind":"password","label":"PIN","label_key":"secrets.field.pin","optional":true,"present":true}],)"
       R"("missing_required":["cardholder","expiration"]})"},
  };
  Services services;
  for (const Case& c : cases) {
    const Answer a = wenvara_test::invoke(services, "field_template", c.args);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.json, c.result) << c.args;
  }
  // An unknown kind is an argument error and does not fall back to an empty template. Only the
  // start of the message is compared, which leaves the text after "unknown variant" open.
  const Answer bad =
      wenvara_test::invoke(services, "field_template", R"({"kind":"Login","have":[]})");
  EXPECT_FALSE(bad.ok);
  EXPECT_TRUE(
      bad.json.starts_with("\"invalid args `kind` for command `field_template`: unknown variant"))
      << bad.json;
}

}  // namespace
