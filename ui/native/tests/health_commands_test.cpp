// The health commands end to end: wenvara-invoke against the fake daemon, the
// exact requests a repair sends, and what is never sent.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_daemon.hpp"
#include "temp_dir.hpp"
#include "tool_run.hpp"

namespace {

using wenvara_test::FakeDaemon;
using wenvara_test::ToolRun;

// Drives the scan, apply and strength commands through the tool and compares output and requests
// as exact text. The finding strings serve twice, as what a scan of kSecrets must print and as
// what apply is given back, so a change to the vault or to a detector's wording has to be made in
// both. result and replies build the scripted answers, which a daemon hands out per method in the
// order given. The HealthInvoke fixture runs the tool, and sent(daemon) then gives the requests
// that arrived.
std::string result(const std::string& kind, const std::string& body) {
  return R"({"result":{"kind":")" + kind + "\"" + (body.empty() ? "" : "," + body) + "}}";
}
// Joins finished JSON replies into an array. The comma depends on out being longer than the
// opening bracket, so two replies give [a,b] and none give [].
std::string replies(std::initializer_list<std::string> list) {
  std::string out = "[";
  for (const std::string& r : list)
    out += (out.size() > 1 ? "," : "") + r;
  return out + "]";
}

// The one request behind a scan. Apply sends it too, before its first step, to check the finding
// against the current vault.
const std::string kList =
    R"({"method":"list","role":"ui","scope":null,"cwd":null,"project_only":false,"filter":{"provider":null,"project":null,"client":null,"env":null,"tier":null}})";
// Answers a step well, but is the wrong kind for a list or strength request, where the tests use
// it to provoke kUnexpected.
const std::string kOk = result("ok", R"("detail":"done")");
const std::string kDescribe = result(
    "describe",
    R"("secret":{"name":"PW","kind":"login","scope":null,"created_at":"t0","last_used_at":null,"purpose":null},)"
    R"("stats":{"last_7d":{"ok":0,"denied":0,"error":0}})");
// Printed when the daemon's reply is well formed but of a kind the command doesn't accept.
const std::string kUnexpected =
    R"({"code":"unexpected_response","kind":"unexpected_response","message":"daemon returned an unexpected response"})";
const std::string kStale =
    "{\"code\":\"stale_finding\",\"kind\":\"local\",\"message\":\"the vault changed since "
    "the scan \u2014 refresh and try again\"}";

// A vault with one finding of each detector.
const std::string kSecrets =
    R"("secrets":[)"
    R"({"name":"PW","kind":"password","created_at":"t0","purpose":"Login as ana@example.com for billing"},)"
    R"({"name":"TOK","kind":"token","created_at":"t0","purpose":"usuario de ana@example.com"},)"
    R"({"name":"L","kind":"login","created_at":"t0","purpose":"Work: bob@example.org","fields":[{"name":"username","kind":"text"}]},)"
    R"({"name":"AWS_ACCESS_KEY_ID","kind":"api_key","created_at":"t0"},)"
    R"({"name":"AWS_SECRET_ACCESS_KEY","kind":"api_key","created_at":"t0"},)"
    R"({"name":"G","kind":"generic","created_at":"t0","fields":[{"name":"access_key_id","kind":"text"}]},)"
    R"({"name":"W","kind":"wifi","created_at":"t0"}])";

// The span is half open and counts from the start of the purpose: "Login as " takes 9 characters
// and the address 15, so it runs from 9 to 24. The rest is tidied to "For billing", and the
// password becomes a login.
const std::string kPwFinding =
    R"({"secret":"PW","detector":"identity_in_purpose","confidence":"high","detail":"`PW` keeps its account identity in the purpose text, where the model can read it and `{{PW.username}}` cannot.",)"
    R"("fix":{"fix":"extract_identity","field":"username","span":{"start":9,"end":24},"purpose_after":"For billing","retype_to":"login"}})";
// Here the address starts after the 11 characters of "usuario de " and ends at 26. Nothing useful
// is left over, so purpose_after is null, and the token keeps its kind.
const std::string kTokFinding =
    R"({"secret":"TOK","detector":"identity_in_purpose","confidence":"high","detail":"`TOK` keeps its account identity in the purpose text, where the model can read it and `{{TOK.username}}` cannot.",)"
    R"("fix":{"fix":"extract_identity","field":"username","span":{"start":11,"end":26},"purpose_after":null,"retype_to":null}})";
// L already has a username field, so the address is only cut from the purpose, not extracted.
// "Work: " is 6 characters, which puts the span at 6 to 21, and the colon goes with it.
const std::string kLFinding =
    "{\"secret\":\"L\",\"detector\":\"pii_in_purpose\",\"confidence\":\"low\",\"detail\":\"`L` "
    "already "
    "keeps its identity in a field, but its purpose text still contains an email address \u2014 "
    "which the model reads on every listing.\","
    R"("fix":{"fix":"redact_purpose","span":{"start":6,"end":21},"purpose_after":"Work"}})";
// One finding covers both halves. It is filed under the access key id, and the secret key is the
// target that survives as the merged credential.
const std::string kAwsFinding =
    R"({"secret":"AWS_ACCESS_KEY_ID","detector":"orphan_pair","confidence":"high","detail":"`AWS_ACCESS_KEY_ID` and `AWS_SECRET_ACCESS_KEY` are two halves of one credential stored as two secrets. Merged, it becomes `{{AWS_SECRET_ACCESS_KEY}}` + `{{AWS_SECRET_ACCESS_KEY.access_key_id}}`.",)"
    R"("fix":{"fix":"merge_into","target":"AWS_SECRET_ACCESS_KEY","field":"access_key_id","field_kind":"text"}})";
// The access_key_id field is what marks this generic secret as a cloud one.
const std::string kGFinding =
    R"({"secret":"G","detector":"kind_mismatch","confidence":"high","detail":"`G` carries the fields of a `Cloud credentials` but is typed `Generic`, so the app lays it out wrong and nothing reports it as incomplete.",)"
    R"("fix":{"fix":"retype","to":"cloud"}})";
// The raw string needs the x delimiter because the label ends in a bracket followed by a quote,
// which would close a plain one.
const std::string kWFinding =
    "{\"secret\":\"W\",\"detector\":\"template_gap\",\"confidence\":\"low\",\"detail\":\"`W` is a "
    "`Wi-Fi` with no `ssid` \u2014 only the human can supply that value.\","
    R"x("fix":{"fix":"collect_field","field":"ssid","field_kind":"text","label":"Network (SSID)"}})x";

// Gives each test its own directory for the tool's environment; the daemon is made in the test,
// since its script differs.
class HealthInvoke : public ::testing::Test {
 protected:
  ToolRun invoke(const FakeDaemon& daemon, std::vector<std::string> args) const {
    return wenvara_test::run_invoke(
        std::move(args), wenvara_test::tool_environment(dir_.path(), daemon.socket_path()));
  }
  // The finding is pasted in as JSON, not as a quoted string, so a caller can pass a damaged one
  // on purpose.
  ToolRun apply(const FakeDaemon& daemon, const std::string& finding) const {
    return invoke(daemon, {"secret_health_apply", R"({"finding":)" + finding + "}"});
  }

  wenvara_test::TempDir dir_;
};

// Findings come out by secret name, neither in vault order, which starts with PW, nor by
// confidence, as the low L stands before the high PW. Seven secrets give six findings because the
// two AWS halves share one.
TEST_F(HealthInvoke, ScanAnswersFindingsInOrder) {
  FakeDaemon daemon(R"({"list":)" +
                    replies({result("list", kSecrets), result("list", R"("secrets":[])")}) + "}");
  const ToolRun run = invoke(daemon, {"secret_health_scan"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, R"({"checked":7,"findings":[)" + kAwsFinding + "," + kGFinding + "," +
                         kLFinding + "," + kPwFinding + "," + kTokFinding + "," + kWFinding +
                         "]}\n");
  // Takes the second scripted reply, an empty vault, which still succeeds and prints an empty
  // array.
  const ToolRun empty = invoke(daemon, {"secret_health_scan"});
  EXPECT_EQ(empty.out, "{\"checked\":0,\"findings\":[]}\n");
  EXPECT_EQ(sent(daemon), (std::vector<std::string>{kList, kList}));
}

// Each fix sends exactly its steps, in order, and answers their number.
TEST_F(HealthInvoke, ApplySendsTheSteps) {
  // out is the number of steps and a newline, so it has to match the length of requests.
  struct Case {
    std::string finding;
    std::vector<std::string> requests;
    const char* out;
  };
  // The finding carries no address, only a span, so the base64 value must have been cut from the
  // listed purpose. The field is set before the purpose is rewritten, so a failure in between
  // leaves the address in both places rather than in neither. An emptied purpose is sent as null
  // with clear_purpose true. kWFinding is absent because it can't be planned.
  const Case cases[] = {
      {kPwFinding,
       {R"({"method":"secret_set_field","name":"PW","field":"username","kind":"text","value_b64":"YW5hQGV4YW1wbGUuY29t","role":"ui"})",
        R"({"method":"update_basics","name":"PW","purpose":"For billing","clear_purpose":false,"scope":null,"clear_scope":false})",
        R"({"method":"secret_retype","name":"PW","kind":"login","role":"ui"})"},
       "3\n"},
      {kTokFinding,
       {R"({"method":"secret_set_field","name":"TOK","field":"username","kind":"text","value_b64":"YW5hQGV4YW1wbGUuY29t","role":"ui"})",
        R"({"method":"update_basics","name":"TOK","purpose":null,"clear_purpose":true,"scope":null,"clear_scope":false})"},
       "2\n"},
      {kLFinding,
       {R"({"method":"update_basics","name":"L","purpose":"Work","clear_purpose":false,"scope":null,"clear_scope":false})"},
       "1\n"},
      {kAwsFinding,
       {R"({"method":"secret_merge_field","source":"AWS_ACCESS_KEY_ID","target":"AWS_SECRET_ACCESS_KEY","field":"access_key_id","kind":"text","consume":false,"role":"ui"})"},
       "1\n"},
      {kGFinding, {R"({"method":"secret_retype","name":"G","kind":"cloud","role":"ui"})"}, "1\n"},
  };
  for (const Case& c : cases) {
    // Steps may be answered `ok` or `describe`.
    FakeDaemon daemon(R"({"list":[)" + result("list", kSecrets) + R"(],"secret_set_field":[)" +
                      kOk + R"(],"update_basics":[)" + kDescribe + R"(],"secret_retype":[)" + kOk +
                      R"(],"secret_merge_field":[)" + kDescribe + "]}");
    const ToolRun run = apply(daemon, c.finding);
    EXPECT_EQ(run.exit_code, 0) << c.finding << run.out << run.err;
    EXPECT_EQ(run.out, c.out) << c.finding;
    // The listing comes first in each case, then the steps and nothing after them.
    std::vector<std::string> expected = {kList};
    expected.insert(expected.end(), c.requests.begin(), c.requests.end());
    EXPECT_EQ(sent(daemon), expected) << c.finding;
  }
}

// Nothing but the list goes out unless the finding still holds and can be
// planned.
TEST_F(HealthInvoke, ApplyRefusalsSendNothing) {
  // Changes only the wording, to show that a finding must match as a whole and not just in its
  // fix. If the searched text were gone, replace would throw, so the case can't pass untampered.
  std::string tampered_detail = kPwFinding;
  tampered_detail.replace(tampered_detail.find("keeps"), 5, "holds");
  std::string tampered_span = kPwFinding;
  // An end of 25 would also take in the space after the address.
  tampered_span.replace(tampered_span.find(R"("end":24)"), 8, R"("end":25)");
  struct Case {
    std::string finding;
    std::string out;
  };
  // The first finding still matches the vault but its value has to come from a person, so it gets
  // needs_human; the tampered ones match nothing and count as stale.
  const Case cases[] = {
      {kWFinding,
       R"({"code":"needs_human","kind":"local","message":"only you can supply this value"})"},
      {tampered_detail, kStale},
      {tampered_span, kStale},
  };
  for (const Case& c : cases) {
    FakeDaemon daemon(R"({"list":[)" + result("list", kSecrets) + "]}");
    const ToolRun run = apply(daemon, c.finding);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, c.out + "\n");
    EXPECT_EQ(sent(daemon), std::vector<std::string>{kList});
  }
}

TEST_F(HealthInvoke, UnreadableFindingIsAnArgumentError) {
  FakeDaemon daemon(R"({"list":[)" + result("list", kSecrets) + "]}");
  // Cuts the text off just before the fix member and closes the object again, which leaves valid
  // JSON with one member missing.
  std::string no_fix = kGFinding.substr(0, kGFinding.find(R"(,"fix")")) + "}";
  const ToolRun run = apply(daemon, no_fix);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out,
            "\"invalid args `finding` for command `secret_health_apply`: missing field `fix`\"\n");
  // Arguments are read before the vault is listed, so not even the list request goes out.
  EXPECT_TRUE(sent(daemon).empty());
}

// The first failing step ends the apply; the steps before it stay sent.
TEST_F(HealthInvoke, FailingStepEndsTheApply) {
  struct Case {
    std::string update_basics_reply;
    std::string out;
  };
  // Both replies fail the second of PW's three steps. A daemon error keeps its code and message,
  // while a reply of the wrong kind becomes unexpected_response.
  const Case cases[] = {
      {R"({"error":{"code":"locked","message":"vault is locked"}})",
       R"({"code":"locked","kind":"daemon","message":"vault is locked"})"},
      {result("list", R"("secrets":[])"), kUnexpected},
  };
  for (const Case& c : cases) {
    FakeDaemon daemon(R"({"list":[)" + result("list", kSecrets) + R"(],"secret_set_field":[)" +
                      kOk + R"(],"update_basics":[)" + c.update_basics_reply + "]}");
    const ToolRun run = apply(daemon, kPwFinding);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, c.out + "\n");
    const auto requests = sent(daemon);
    // The listing, the field and the failed purpose update; a fourth request would be the retype,
    // which must not follow. The assert also guards the indexing below.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[1].starts_with(R"({"method":"secret_set_field")"));
    EXPECT_TRUE(requests[2].starts_with(R"({"method":"update_basics")"));
  }
}

TEST_F(HealthInvoke, ListFailurePassesThrough) {
  // The replies are used up in the order of the loop below: first an error, then a result that
  // isn't a list.
  FakeDaemon daemon(R"({"list":[{"error":{"code":"locked","message":"vault is locked"}},)" + kOk +
                    "]}");
  for (const char* expected :
       {R"({"code":"locked","kind":"daemon","message":"vault is locked"})", kUnexpected.c_str()}) {
    const ToolRun run = invoke(daemon, {"secret_health_scan"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, std::string(expected) + "\n");
  }
}

TEST_F(HealthInvoke, StrengthReport) {
  // Entry c has null for field and reuse_group, and the expected output leaves both out, just as
  // for a, which never had them.
  const std::string entries =
      R"("checked":3,"entries":[{"name":"a","bucket":"weak","entropy_bits":20,"length":6},)"
      R"({"name":"b","field":"pin","bucket":"fair","entropy_bits":40,"reuse_group":"g1","length":8},)"
      R"({"name":"c","field":null,"bucket":"strong","entropy_bits":90,"reuse_group":null,"length":20}])";
  // Three replies for three runs: a full report, an empty one whose checked count is still 5, and
  // one of the wrong kind.
  FakeDaemon daemon(R"({"secret_strength_report":)" +
                    replies({result("strength_report", entries),
                             result("strength_report", R"("checked":5,"entries":[])"), kOk}) +
                    "}");
  const std::string outs[] = {
      R"({"checked":3,"entries":[{"name":"a","bucket":"weak","entropy_bits":20,"length":6},)"
      R"({"name":"b","field":"pin","bucket":"fair","entropy_bits":40,"reuse_group":"g1","length":8},)"
      R"({"name":"c","bucket":"strong","entropy_bits":90,"length":20}]})",
      R"({"checked":5,"entries":[]})",
      kUnexpected,
  };
  // The order of outs must follow that of the scripted replies, as each run takes the next one.
  for (const std::string& out : outs) {
    const ToolRun run = invoke(daemon, {"secret_strength_report"});
    EXPECT_EQ(run.out, out + "\n");
    EXPECT_EQ(run.exit_code, out == kUnexpected ? 1 : 0);
  }
  // The report is a request of its own; no vault listing goes with it.
  EXPECT_EQ(sent(daemon),
            std::vector<std::string>(3, R"({"method":"secret_strength_report","role":"ui"})"));
}

}  // namespace
