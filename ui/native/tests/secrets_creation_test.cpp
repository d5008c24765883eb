// Creating secrets and replacing their values, end to end against the fake
// daemon: the steps sent, the checks that send nothing, the roll-back, and
// that every value went through wiping storage.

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
using wenvara_test::WipeWatch;
using wenvara_ui_lib::core::Services;

// Spliced into kDescribe as raw JSON, so it has to stay a complete object by itself. Constants in
// one file are built top to bottom and kDescribe reads this one while being built, so it must stay
// above it.
const std::string kMeta =
    R"({"name":"db","kind":"login","scope":null,"created_at":"t","last_used_at":null,"purpose":null})";
// The square brackets belong to the constant because a scenario maps a method to a list of
// replies. scenario() can then append it straight after the colon.
const std::string kOk = R"([{"result":{"kind":"ok"}}])";
const std::string kDescribe = R"([{"result":{"kind":"describe","secret":)" + kMeta + "}}]";
const std::string kSpace =
    R"([{"result":{"kind":"space","space":{"id":"s1","name":"W","slug":"w","created_at":"t"}}}])";

// Every step answered as it should be; `overrides` ("method":[replies],…)
// come last, so they replace the defaults.
std::string scenario(std::string_view overrides = "") {
  // The JSON is joined by hand, so the commas matter: both loops end an entry with one,
  // space_update has none, and a non-empty override gets one in front. An override for "delete"
  // makes that key appear twice, and the tests rely on the later one counting.
  std::string s = "{";
  for (const char* m : {"add", "add_with_fields", "update", "delete"})
    s += std::string("\"") + m + "\":" + kOk + ",";
  for (const char* m :
       {"secret_set_never_reveal", "update_metadata", "secret_set_inventory", "set_rotation"})
    s += std::string("\"") + m + "\":" + kDescribe + ",";
  s += "\"space_update\":" + kSpace;
  if (!overrides.empty()) s += "," + std::string(overrides);
  return s + "}";
}

// The tests compare errors as text, not as parsed JSON, so the order code, kind, message is part
// of the check. Nothing is escaped here: a message with quotes must arrive with its backslashes,
// as the unknown generator style cases pass it.
std::string page_error(std::string_view code, std::string_view kind, std::string_view message) {
  return std::string(R"({"code":")") + std::string(code) + R"(","kind":")" + std::string(kind) +
         R"(","message":")" + std::string(message) + "\"}";
}

// The member order counts: daemon is built before services and destroyed after it, and the
// constructor body needs a running daemon's socket path to point services at it.
struct Fixture {
  explicit Fixture(std::string_view s = scenario()) : daemon(s) {
    services.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon.socket_path());
  }
  Answer run(std::string command, std::string_view args) {
    return wenvara_test::invoke(services, std::move(command), args);
  }
  FakeDaemon daemon;
  Services services;
};

// "hunter2" and "alice " in base64.
constexpr const char* kFullArgs =
    R"({"name":"db","kind":"login","scope":"s","purpose":null,"value":"hunter2","fields":[)"
    R"({"slug":" username ","kind":"text","label":"  User ","value":"alice "},)"
    R"({"slug":"  ","kind":"text","value":"dropped"},{"slug":"url","kind":"url","value":""}],)"
    R"("neverReveal":true,"metadata":{"tags":[" ci ","  ","ops"],"notes":" n ","env":"prod",)"
    R"("tier":"paid","provider":" aws ","client":"","project":null,"rotation_days":30,"space_id":" s1 "}})";

// The input mixes padded, blank and real entries. The slug " username " is sent as "username" and
// the tags " ci ", "  ", "ops" as ["ci","ops"], while the field with a blank slug and the url
// field with an empty value are dropped. Field values are not trimmed: "alice " keeps its space
// and becomes YWxpY2Ug.
TEST(SecretCreation, SendsEveryStepInOrder) {
  Fixture f;
  const Answer a = f.run("add_secret_with_fields", kFullArgs);
  EXPECT_TRUE(a.ok) << a.json;
  EXPECT_EQ(a.json, "null");
  // These are prefixes of the requests. The inventory and space entries stop inside their patch,
  // and the two searches at the end look into the rest.
  const std::vector<std::string> expected = {
      R"({"method":"add_with_fields","name":"db","kind":"login","scope":"s","purpose":null,"value_b64":"aHVudGVyMg==",)"
      R"("fields":[{"slug":"username","kind":"text","label":"User","value_b64":"YWxpY2Ug"}]})",
      R"({"method":"secret_set_never_reveal","name":"db","value":true,"role":"ui"})",
      R"({"method":"update_metadata","name":"db","add_tags":["ci","ops"],"remove_tags":[],"notes":"n","clear_notes":false,)"
      R"("env":"prod","clear_env":false,"tier":"paid","clear_tier":false,"clear_expires_at":false,"role":"ui"})",
      R"({"method":"secret_set_inventory","name":"db","patch":{"provider":"aws","clear_provider":false,)",
      R"({"method":"set_rotation","name":"db","interval_days":30,"clear":false})",
      R"({"method":"space_update","id":"s1","patch":{)",
  };
  const auto got = sent(f.daemon);
  // Stops the test on a wrong count, since the loop and the fixed indexes 3 and 5 below would
  // otherwise read past the end.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(got[i].starts_with(expected[i])) << got[i];
  EXPECT_EQ(got[3].find("\"client\""), std::string::npos) << "blank inventory entries are left out";
  // The space step carries the new secret's name, not its value, in the patch's add_include list.
  EXPECT_NE(got[5].find(R"("add_include":["db"])"), std::string::npos) << got[5];
}

// The metadata is there but holds only blanks, which must count as no input. With neverReveal
// false and no rotation_days either, no follow-up step remains and the creation itself is the one
// request.
TEST(SecretCreation, SkipsStepsWithoutInput) {
  Fixture f;
  const Answer a = f.run(
      "add_secret_with_fields",
      R"({"name":"db","kind":"generic","value":"v","fields":[],"neverReveal":false,)"
      R"("metadata":{"tags":["  "],"notes":"   ","provider":" ","client":"","space_id":"  "}})");
  EXPECT_EQ(a.json, "null");
  ASSERT_EQ(sent(f.daemon).size(), 1u);
  EXPECT_TRUE(sent(f.daemon)[0].starts_with(R"({"method":"add_with_fields",)"));
}

// The default scenario has a good reply ready for these steps, so an error has to come from the
// checks made before sending. That holds for invalid_kind and empty_value too, although their kind
// reads "daemon".
TEST(SecretCreation, ChecksBeforeSendingAnything) {
  struct Case {
    const char* args;
    std::string error;
  };
  // Rotation days 0 and 3651 sit just outside the range of 1 to 3650; the 3650 case gets the error
  // for its empty value instead. A required field with an empty value counts as missing, and a
  // missing value is reported like an empty one. A bad generator style is refused even when a
  // value is given. The -1 fails while the arguments are read, so its error is a plain JSON string
  // and not an object.
  const std::vector<Case> cases = {
      {R"({"name":"x","kind":"Login","value":"v","fields":[],"neverReveal":false})",
       page_error("invalid_kind", "daemon", "unknown secret kind: Login")},
      {R"({"name":"x","kind":"login","value":"v","fields":[{"slug":"username","kind":"text","value":""}],"neverReveal":false})",
       page_error("missing_required_fields", "local", "required field(s) missing: username")},
      {R"({"name":"x","kind":"credit_card","value":"v","fields":[{"slug":"cvv","kind":"text","value":"1"}],"neverReveal":false})",
       page_error("missing_required_fields", "local",
                  "required field(s) missing: cardholder, expiration")},
      {R"({"name":"x","kind":"env","value":"v","fields":[],"neverReveal":false,"metadata":{"rotation_days":0}})",
       page_error("bad_argument", "local", "rotation interval must be between 1 and 3650 days")},
      {R"({"name":"x","kind":"env","value":"v","fields":[],"neverReveal":false,"metadata":{"rotation_days":3651}})",
       page_error("bad_argument", "local", "rotation interval must be between 1 and 3650 days")},
      {R"({"name":"x","kind":"env","value":"","fields":[],"neverReveal":false,"metadata":{"rotation_days":3650}})",
       page_error("empty_value", "daemon", "the value cannot be empty")},
      {R"({"name":"x","kind":"env","fields":[],"neverReveal":false})",
       page_error("empty_value", "daemon", "the value cannot be empty")},
      {R"({"name":"x","kind":"env","value":"v","generate":{"style":"Chars"},"fields":[],"neverReveal":false})",
       page_error("bad_argument", "local",
                  R"j(unknown generator style \"Chars\" (expected chars or passphrase))j")},
      {R"({"name":"x","kind":"env","value":"v","fields":[],"neverReveal":false,"metadata":{"rotation_days":-1}})",
       "\"invalid args `metadata` for command `add_secret_with_fields`: invalid value: integer "
       "`-1`, expected u32\""},
  };
  for (const Case& c : cases) {
    // A new daemon for each case keeps the empty request list below meaningful for that case
    // alone.
    Fixture f;
    const Answer a = f.run("add_secret_with_fields", c.args);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.json, c.error) << c.args;
    EXPECT_TRUE(f.daemon.requests().empty()) << c.args;
  }
}

TEST(SecretCreation, GeneratedValueWinsOverTheGivenOne) {
  Fixture f;
  // Set up before the command runs, so that the wipes made during it are covered.
  WipeWatch watch;
  const Answer a =
      f.run("add_secret_with_fields",
            R"({"name":"x","kind":"env","value":"ignored-value-1","generate":{"length":12},)"
            R"("fields":[],"neverReveal":false})");
  EXPECT_EQ(a.json, "null");
  // at() throws on an empty list, where an index would be undefined behaviour.
  const std::string request = sent(f.daemon).at(0);
  // 12 characters are 16 base64 characters.
  const auto at = request.find(R"("value_b64":")");
  ASSERT_NE(at, std::string::npos);
  // The searched text "value_b64":" is 13 characters long, so at + 13 is the first character of
  // the value and the next quote ends it. Twelve bytes give 12 / 3 * 4 = 16 characters with no
  // padding.
  EXPECT_EQ(request.find('"', at + 13) - (at + 13), 16u) << request;
  EXPECT_TRUE(watch.wiped("ignored-value-1"));
}

TEST(SecretCreation, RollsBackAFailedFollowUpStep) {
  struct Case {
    std::string overrides;
    std::string error;
  };
  // A reply of the wrong kind counts as a failed step just like an error reply, as the
  // set_rotation case shows. When the delete fails as well, the code changes to create_incomplete,
  // but the message still tells of the first failure and not of the locked vault.
  const std::vector<Case> cases = {
      {R"("space_update":[{"error":{"code":"not_found","message":"no space s1"}}])",
       page_error("create_rolled_back", "local", "daemon error [not_found]: no space s1")},
      {R"("set_rotation":[{"result":{"kind":"ok"}}])",
       page_error("create_rolled_back", "local", "unexpected daemon response shape")},
      {R"("space_update":[{"error":{"code":"not_found","message":"no space s1"}}],"delete":[{"error":{"code":"locked","message":"vault is locked"}}])",
       page_error("create_incomplete", "local", "daemon error [not_found]: no space s1")},
  };
  for (const Case& c : cases) {
    Fixture f(scenario(c.overrides));
    const Answer a = f.run("add_secret_with_fields", kFullArgs);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.json, c.error);
    // The delete must be the last request, even when it is itself refused: nothing is sent after
    // the roll-back.
    EXPECT_EQ(sent(f.daemon).back(), R"({"method":"delete","name":"db"})");
  }
}

// A connection that breaks mid-reply is what a daemon that went away looks like.
TEST(SecretCreation, HandlesABrokenConnectionInEitherStep) {
  constexpr const char* kArgs =
      R"({"name":"db","kind":"env","value":"v","fields":[],"neverReveal":true})";
  {
    // The connection breaks in the only follow-up step; the default delete reply then lets the
    // roll-back succeed. Only the start of the message is compared, as it goes on after "at".
    Fixture f(scenario(R"("secret_set_never_reveal":[{"announce_length":10}])"));
    const Answer a = f.run("add_secret_with_fields", kArgs);
    EXPECT_TRUE(a.json.starts_with(
        R"({"code":"create_rolled_back","kind":"local","message":"daemon not reachable at )"))
        << a.json;
  }
  {
    // Here the follow-up step is refused and the connection breaks during the roll-back. The error
    // reports the refusal, not the broken connection.
    Fixture f(
        scenario(R"("secret_set_never_reveal":[{"error":{"code":"forbidden","message":"no"}}],)"
                 R"("delete":[{"announce_length":10}])"));
    const Answer a = f.run("add_secret_with_fields", kArgs);
    EXPECT_EQ(a.json, page_error("create_incomplete", "local", "daemon error [forbidden]: no"));
    EXPECT_EQ(sent(f.daemon).back(), R"({"method":"delete","name":"db"})");
  }
}

// In contrast to add_secret_with_fields, a failed second step passes the daemon's own error
// through and no delete follows: the two requests are the add and the never-reveal step. An empty
// value is also accepted here and sent as an empty value_b64.
TEST(SecretCreation, SimpleCommandsHaveNoRollBack) {
  Fixture f(
      scenario(R"("secret_set_never_reveal":[{"error":{"code":"forbidden","message":"no"}}])"));
  const Answer a =
      f.run("add_secret", R"({"name":"db","kind":"env","value":"","neverReveal":true})");
  EXPECT_EQ(a.json, page_error("forbidden", "daemon", "no"));
  const auto got = sent(f.daemon);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(
      got[0],
      R"({"method":"add","name":"db","kind":"env","scope":null,"purpose":null,"value_b64":""})");

  // A second daemon, so the request list starts empty. The generated passphrase differs from run
  // to run, which is why the comparison ends where the value begins.
  Fixture g;
  const Answer b =
      g.run("generate_and_add_secret",
            R"({"name":"p","kind":"password","style":"passphrase","words":4,"neverReveal":false})");
  EXPECT_EQ(b.json, "null");
  ASSERT_EQ(sent(g.daemon).size(), 1u);
  EXPECT_TRUE(sent(g.daemon)[0].starts_with(
      R"({"method":"add","name":"p","kind":"password","scope":null,"purpose":null,"value_b64":")"));
}

// Only the empty text is refused: a single space is a value and is sent as IA==. Of the four
// commands two fail their check, so two requests are left, one from the given value and one from
// the generated one.
TEST(SecretValue, ReplacesOrRefusesTheEmptyText) {
  Fixture f;
  EXPECT_EQ(f.run("update_secret_value", R"({"name":"db","value":" "})").json, "null");
  EXPECT_EQ(f.run("update_secret_value", R"({"name":"db","value":""})").json,
            page_error("empty_value", "daemon", "the new value cannot be empty"));
  EXPECT_EQ(f.run("generate_and_replace_secret_value", R"({"name":"db","length":8})").json, "null");
  EXPECT_EQ(f.run("generate_and_replace_secret_value", R"({"name":"db","style":"words"})").json,
            page_error("bad_argument", "local",
                       R"j(unknown generator style \"words\" (expected chars or passphrase))j"));
  const auto got = sent(f.daemon);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], R"({"method":"update","name":"db","value_b64":"IA=="})");
  EXPECT_TRUE(got[1].starts_with(R"({"method":"update","name":"db","value_b64":")"));
}

// Each value-carrying command holds the value, and its base64, in wiping
// storage, on success and on a failed check alike.
TEST(SecretZeroing, ValuesAndTheirBase64LiveInWipingStorage) {
  // The wiped list names the base64 only where the command gets as far as sending. The unknown
  // kind "nope" and the login without a username are refused first, so for them only the plain
  // values are expected.
  struct Case {
    const char* command;
    const char* args;
    std::vector<std::string> wiped;
  };
  // "s3cret-value-7" is czNjcmV0LXZhbHVlLTc=; "field-value-9" is ZmllbGQtdmFsdWUtOQ==.
  const std::vector<Case> cases = {
      {"add_secret",
       R"({"name":"a","kind":"env","value":"s3cret-value-7","neverReveal":false})",
       {"s3cret-value-7", "czNjcmV0LXZhbHVlLTc="}},
      {"add_secret",
       R"({"name":"a","kind":"nope","value":"s3cret-value-7","neverReveal":false})",
       {"s3cret-value-7"}},
      {"add_secret_with_fields",
       R"({"name":"a","kind":"env","value":"s3cret-value-7","fields":[{"slug":"f","kind":"text","value":"field-value-9"}],"neverReveal":false})",
       {"s3cret-value-7", "czNjcmV0LXZhbHVlLTc=", "field-value-9", "ZmllbGQtdmFsdWUtOQ=="}},
      {"add_secret_with_fields",
       R"({"name":"a","kind":"login","value":"s3cret-value-7","fields":[{"slug":"f","kind":"text","value":"field-value-9"}],"neverReveal":false})",
       {"s3cret-value-7", "field-value-9"}},
      {"update_secret_value",
       R"({"name":"a","value":"s3cret-value-7"})",
       {"s3cret-value-7", "czNjcmV0LXZhbHVlLTc="}},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The same values come back in several cases, so each needs its own watch; with a shared one,
    // a wipe from an earlier case could satisfy a later check.
    WipeWatch watch;
    f.run(c.command, c.args);
    for (const std::string& v : c.wiped)
      EXPECT_TRUE(watch.wiped(v)) << c.command << " " << c.args << ": " << v;
  }
}

}  // namespace
