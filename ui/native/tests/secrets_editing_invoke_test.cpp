// The secret editing commands through wenvara-invoke against the fake daemon:
// the exact request each sends (which members are null and which are left
// out), arguments refused before anything is sent, replies of another kind,
// and the gated changes on a system without a presence prompt.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fake_daemon.hpp"
#include "temp_dir.hpp"
#include "tool_run.hpp"

namespace {

using wenvara_test::FakeDaemon;
using wenvara_test::ToolRun;
using Strings = std::vector<std::string>;

// Leaves out members such as tags, approval and never_reveal. kMetaWritten shows what the tool
// prints in their place, so the two constants have to change together.
const std::string kMeta =
    R"({"name":"db","kind":"password","scope":null,"created_at":"t","last_used_at":null,"purpose":null})";
// kMeta as the record's writer writes it.
const std::string kMetaWritten =
    R"({"name":"db","kind":"password","scope":null,"created_at":"t","last_used_at":null,"purpose":null,)"
    R"("tags":[],"notes":null,"env":null,"tier":null,"rotation":null,"deleted_at":null,"purge_after":null,)"
    R"("never_reveal":false,"approval":"always","allowed_paths":[]})";
// One reply without list brackets, unlike a scenario entry, so the tests add the brackets
// themselves. The stats stand beside the secret in the result and do not appear in kMetaWritten:
// the commands print the record alone.
const std::string kDescribe = R"({"result":{"kind":"describe","secret":)" + kMeta +
                              R"(,"stats":{"last_7d":{"ok":1,"denied":0,"error":0}}}})";
const std::string kOk = R"({"result":{"kind":"ok","detail":null}})";
// The whole output line for a reply of the wrong kind, compared as text, so the member order
// counts.
const std::string kUnexpected =
    R"({"code":"unexpected_response","kind":"unexpected_response","message":"daemon returned an unexpected response"})";

// One command with its arguments as JSON text. SecretEditingInvoke::run turns it into two process
// arguments.
struct Step {
  std::string command;
  std::string args;
};

// GoogleTest makes a new object of this class for each test, so each gets its own temporary
// directory, while the steps within one run share a single process, directory and daemon.
class SecretEditingInvoke : public ::testing::Test {
 protected:
  // Runs the steps in one process; one output line per step.
  Strings run(const FakeDaemon& daemon, const std::vector<Step>& steps) const {
    // Steps are put on one command line with "--" between them. Two steps become: command, args,
    // "--", command, args. The separator is added only when something is already in the list, so
    // none stands in front.
    std::vector<std::string> args;
    for (const Step& s : steps) {
      if (!args.empty()) args.emplace_back("--");
      args.push_back(s.command);
      args.push_back(s.args);
    }
    const ToolRun run = wenvara_test::run_invoke(
        std::move(args), wenvara_test::tool_environment(dir_.path(), daemon.socket_path()));
    // Only exit code 2 is ruled out. Other codes have to pass here, because many tests run steps
    // that are meant to fail and judge them by their output lines.
    EXPECT_NE(run.exit_code, 2) << run.err;
    Strings lines;
    std::istringstream out(run.out);
    // getline drops the line ends, and a line end at the very end of the output adds no empty
    // entry, so the count can be compared with the number of steps.
    for (std::string line; std::getline(out, line);)
      lines.push_back(line);
    // This does not stop the caller on a mismatch, so the tests check the size again with
    // ASSERT_EQ before they index the lines.
    EXPECT_EQ(lines.size(), steps.size()) << run.out << run.err;
    return lines;
  }

  // Passed to tool_environment for the process that run starts; it lives as long as the test
  // object, so it outlasts the runs.
  wenvara_test::TempDir dir_;
};

// The ungated commands, each answered with the reply kind it accepts.
std::string accepting_scenario() {
  // Most lists hold a single reply, which has to serve repeated calls: secret_edit_field is sent
  // four times by the first test and expects the same record each time. Only secret_history_list
  // has two replies, used in order. Its entry comes last and closes the object, so the loops can
  // end their entries with a comma.
  std::string s = "{";
  for (const char* m : {"delete", "restore"})
    s += std::string("\"") + m + "\":[" + kOk + "],";
  for (const char* m :
       {"secret_duplicate", "secret_history_restore", "secret_set_field", "secret_edit_field",
        "secret_remove_field", "secret_reorder_fields", "secret_merge_field", "secret_retype",
        "update_basics", "update_metadata", "set_rotation"})
    s += std::string("\"") + m + "\":[" + kDescribe + "],";
  // The daemon's own key order, then an empty history.
  s += R"("secret_history_list":[{"result":{"kind":"secret_history","name":"db","entries":[)"
       R"({"length":12,"replaced_at":"2026-01-02T03:04:05Z","index":0},)"
       R"({"replaced_at":"2025-12-01T00:00:00Z","index":1,"length":3}]}},)"
       R"({"result":{"kind":"secret_history","name":"db","entries":[]}}]})";
  return s;
}

// The steps go through one process and one daemon, and each case sends exactly one request, so
// case i, request i and output line i belong together. A case that sent none or two would shift
// the rest, which the size checks catch first.
TEST_F(SecretEditingInvoke, EachCommandSendsItsExactRequest) {
  struct Case {
    Step step;
    std::string request;
    std::string result;
  };
  // The part of an update_metadata request that says "change nothing". Setting the expiry or the
  // pin goes through the same method and needs it too. Notes, env and tier are sent as null when
  // not given, whereas expires_at and pinned are left out altogether. The trailing comma lets a
  // case add its own members directly.
  const std::string neutral_metadata =
      R"("add_tags":[],"remove_tags":[],"notes":null,"clear_notes":false,"env":null,"clear_env":false,"tier":null,"clear_tier":false,)";
  // The two history cases must keep their order, since the second gets the empty reply. A label
  // that is missing or null is left out of the request, but an empty one is sent as "". An expiry
  // made only of white space, including U+00A0 and U+2003, clears the date, while " 2030-01-31 "
  // is sent with its spaces. Rotation days 0 and 5000 pass through unchecked, and a value may go
  // together with its clear flag, as scope "s" does. The index 4294967295 is the largest 32-bit
  // unsigned number.
  const std::vector<Case> cases = {
      {{"soft_delete_secret", R"({"name":"db"})"}, R"({"method":"delete","name":"db"})", "null"},
      {{"restore_secret", R"({"name":"db"})"}, R"({"method":"restore","name":"db"})", "null"},
      {{"duplicate_secret", R"({"name":"db","newName":" db copy"})"},
       R"({"method":"secret_duplicate","name":"db","new_name":" db copy","role":"ui"})",
       kMetaWritten},
      {{"secret_history_list", R"({"name":"db"})"},
       R"({"method":"secret_history_list","name":"db","role":"ui"})",
       R"([{"index":0,"replaced_at":"2026-01-02T03:04:05Z","length":12},)"
       R"({"index":1,"replaced_at":"2025-12-01T00:00:00Z","length":3}])"},
      {{"secret_history_list", R"({"name":"db"})"},
       R"({"method":"secret_history_list","name":"db","role":"ui"})",
       "[]"},
      {{"secret_history_restore", R"({"name":"db","index":4294967295})"},
       R"({"method":"secret_history_restore","name":"db","index":4294967295,"role":"ui"})",
       kMetaWritten},
      // "alice" is YWxpY2U=.
      {{"set_secret_field", R"({"name":"db","field":"user","kind":"text","value":"alice"})"},
       R"({"method":"secret_set_field","name":"db","field":"user","kind":"text","value_b64":"YWxpY2U=","role":"ui"})",
       kMetaWritten},
      {{"set_secret_field",
        R"({"name":"db","field":"user","kind":"text","label":null,"value":"alice"})"},
       R"({"method":"secret_set_field","name":"db","field":"user","kind":"text","value_b64":"YWxpY2U=","role":"ui"})",
       kMetaWritten},
      {{"set_secret_field",
        R"({"name":"db","field":"pin","kind":"password","label":"","value":""})"},
       R"({"method":"secret_set_field","name":"db","field":"pin","kind":"password","label":"","value_b64":"","role":"ui"})",
       kMetaWritten},
      {{"edit_secret_field", R"({"name":"db","field":"user","clearLabel":true})"},
       R"({"method":"secret_edit_field","name":"db","field":"user","new_name":null,"new_kind":null,"clear_label":true,"role":"ui"})",
       kMetaWritten},
      {{"edit_secret_field", R"({"name":"db","field":"user"})"},
       R"({"method":"secret_edit_field","name":"db","field":"user","new_name":null,"new_kind":null,"clear_label":false,"role":"ui"})",
       kMetaWritten},
      {{"edit_secret_field", R"({"name":"db","field":"user","clearLabel":null})"},
       R"({"method":"secret_edit_field","name":"db","field":"user","new_name":null,"new_kind":null,"clear_label":false,"role":"ui"})",
       kMetaWritten},
      {{"edit_secret_field",
        R"({"name":"db","field":"user","newName":"login","newKind":"email","newLabel":"L","clearLabel":true})"},
       R"({"method":"secret_edit_field","name":"db","field":"user","new_name":"login","new_kind":"email","new_label":"L","clear_label":true,"role":"ui"})",
       kMetaWritten},
      {{"remove_secret_field", R"({"name":"db","field":"user"})"},
       R"({"method":"secret_remove_field","name":"db","field":"user","role":"ui"})",
       kMetaWritten},
      {{"reorder_secret_fields", R"({"name":"db","order":[]})"},
       R"({"method":"secret_reorder_fields","name":"db","order":[],"role":"ui"})",
       kMetaWritten},
      {{"reorder_secret_fields", R"({"name":"db","order":["b","a","b"]})"},
       R"({"method":"secret_reorder_fields","name":"db","order":["b","a","b"],"role":"ui"})",
       kMetaWritten},
      {{"secret_merge_field", R"({"source":"id","target":"db","field":"user","kind":"text"})"},
       R"({"method":"secret_merge_field","source":"id","target":"db","field":"user","kind":"text","consume":false,"role":"ui"})",
       kMetaWritten},
      {{"secret_merge_field",
        R"({"source":"id","sourceField":"u","target":"db","field":"user","kind":"text","label":"User","consume":true})"},
       R"({"method":"secret_merge_field","source":"id","source_field":"u","target":"db","field":"user","kind":"text","label":"User","consume":true,"role":"ui"})",
       kMetaWritten},
      {{"secret_retype", R"({"name":"db","kind":"ssh_key"})"},
       R"({"method":"secret_retype","name":"db","kind":"ssh_key","role":"ui"})",
       kMetaWritten},
      {{"edit_secret_basics",
        R"({"name":"db","clearPurpose":false,"scope":"s","clearScope":true})"},
       R"({"method":"update_basics","name":"db","purpose":null,"clear_purpose":false,"scope":"s","clear_scope":true})",
       kMetaWritten},
      {{"update_secret_metadata",
        R"({"name":"db","addTags":[],"removeTags":[],"clearNotes":false,"clearEnv":false,"clearTier":false})"},
       R"({"method":"update_metadata","name":"db",)" + neutral_metadata +
           R"("clear_expires_at":false,"role":"ui"})",
       kMetaWritten},
      {{"update_secret_metadata",
        R"({"name":"db","addTags":[" Ops ","ops"],"removeTags":["ci"],"notes":"n","clearNotes":true,"env":"prod","clearEnv":false,"tier":"paid","clearTier":true})"},
       R"({"method":"update_metadata","name":"db","add_tags":[" Ops ","ops"],"remove_tags":["ci"],"notes":"n","clear_notes":true,"env":"prod","clear_env":false,"tier":"paid","clear_tier":true,"clear_expires_at":false,"role":"ui"})",
       kMetaWritten},
      {{"set_secret_expiry", R"({"name":"db"})"},
       R"({"method":"update_metadata","name":"db",)" + neutral_metadata +
           R"("clear_expires_at":true,"role":"ui"})",
       kMetaWritten},
      {{"set_secret_expiry", R"({"name":"db","expiresAt":null})"},
       R"({"method":"update_metadata","name":"db",)" + neutral_metadata +
           R"("clear_expires_at":true,"role":"ui"})",
       kMetaWritten},
      {{"set_secret_expiry", R"({"name":"db","expiresAt":"  \t\u00a0\u2003"})"},
       R"({"method":"update_metadata","name":"db",)" + neutral_metadata +
           R"("clear_expires_at":true,"role":"ui"})",
       kMetaWritten},
      {{"set_secret_expiry", R"({"name":"db","expiresAt":" 2030-01-31 "})"},
       R"({"method":"update_metadata","name":"db",)" + neutral_metadata +
           R"("expires_at":" 2030-01-31 ","clear_expires_at":false,"role":"ui"})",
       kMetaWritten},
      {{"set_secret_pinned", R"({"name":"db","pinned":true})"},
       R"({"method":"update_metadata","name":"db",)" + neutral_metadata +
           R"("clear_expires_at":false,"pinned":true,"role":"ui"})",
       kMetaWritten},
      {{"set_secret_pinned", R"({"name":"db","pinned":false})"},
       R"({"method":"update_metadata","name":"db",)" + neutral_metadata +
           R"("clear_expires_at":false,"pinned":false,"role":"ui"})",
       kMetaWritten},
      {{"set_rotation", R"({"name":"db","intervalDays":5000,"clear":false})"},
       R"({"method":"set_rotation","name":"db","interval_days":5000,"clear":false})",
       kMetaWritten},
      {{"set_rotation", R"({"name":"db","intervalDays":0,"clear":false})"},
       R"({"method":"set_rotation","name":"db","interval_days":0,"clear":false})",
       kMetaWritten},
      {{"set_rotation", R"({"name":"db","clear":true})"},
       R"({"method":"set_rotation","name":"db","interval_days":null,"clear":true})",
       kMetaWritten},
  };
  FakeDaemon daemon(accepting_scenario());
  std::vector<Step> steps;
  for (const Case& c : cases)
    steps.push_back(c.step);
  const Strings out = run(daemon, steps);
  const Strings requests = sent(daemon);
  // Both sizes are checked before the loop, which indexes the output lines and the requests with
  // the same i.
  ASSERT_EQ(out.size(), cases.size());
  ASSERT_EQ(requests.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Whole requests are compared as text, so member order and the choice between null and left
    // out are both part of the check.
    EXPECT_EQ(requests[i], cases[i].request) << cases[i].step.command << cases[i].step.args;
    EXPECT_EQ(out[i], cases[i].result) << cases[i].step.command << cases[i].step.args;
  }
}

TEST_F(SecretEditingInvoke, RefusedArgumentsSendNothing) {
  // The key is the argument that the error must name, spelled as the caller passes it, such as
  // newKind, and not as the request spells it, such as new_kind.
  struct Case {
    Step step;
    std::string key;
    std::string reason;  // empty: any reason
  };
  // Several cases are the near misses of values accepted above: index 4294967296 is one more than
  // the largest accepted, "Text" and "SshKey" differ from "text" and "ssh_key" in spelling only,
  // and rotation days -1 and 1.5 are refused where 0 passes. A null is refused for clearScope,
  // although clearLabel accepts it. The set_approval, set_acl, set_never_reveal and purge_secret
  // cases show that gated commands read their arguments before anything else, since the error is
  // about the argument and not about the prompt.
  const std::vector<Case> cases = {
      {{"purge_secret", R"({"name":"db","confirmedName":"db"})"},
       "reason",
       "command purge_secret missing required key reason"},
      {{"duplicate_secret", R"({"name":"db","newName":null})"}, "newName", ""},
      {{"secret_history_restore", R"({"name":"db","index":-1})"}, "index", ""},
      {{"secret_history_restore", R"({"name":"db","index":1.5})"}, "index", ""},
      {{"secret_history_restore", R"({"name":"db","index":4294967296})"}, "index", ""},
      {{"secret_history_restore", R"({"name":"db","index":"1"})"}, "index", ""},
      {{"set_secret_field", R"({"name":"db","field":"f","kind":"Text","value":"v"})"}, "kind", ""},
      {{"set_secret_field", R"({"name":"db","field":"f","kind":"text"})"},
       "value",
       "command set_secret_field missing required key value"},
      {{"edit_secret_field", R"({"name":"db","field":"f","newKind":"nope"})"}, "newKind", ""},
      {{"edit_secret_field", R"({"name":"db","field":"f","clearLabel":"yes"})"}, "clearLabel", ""},
      {{"reorder_secret_fields", R"({"name":"db","order":[1]})"}, "order", ""},
      {{"reorder_secret_fields", R"({"name":"db","order":"a,b"})"}, "order", ""},
      {{"secret_merge_field",
        R"({"source":"a","target":"b","field":"f","kind":"text","consume":1})"},
       "consume",
       ""},
      {{"secret_retype", R"({"name":"db","kind":"SshKey"})"}, "kind", ""},
      {{"secret_retype", R"({"name":"db","kind":"Login"})"}, "kind", ""},
      {{"edit_secret_basics", R"({"name":"db","purpose":"p","scope":null,"clearScope":false})"},
       "clearPurpose",
       "command edit_secret_basics missing required key clearPurpose"},
      {{"edit_secret_basics", R"({"name":"db","clearPurpose":false,"clearScope":null})"},
       "clearScope",
       ""},
      {{"update_secret_metadata",
        R"({"name":"db","removeTags":[],"clearNotes":false,"clearEnv":false,"clearTier":false})"},
       "addTags",
       "command update_secret_metadata missing required key addTags"},
      {{"update_secret_metadata",
        R"({"name":"db","addTags":[],"removeTags":[],"clearNotes":false,"env":"production","clearEnv":false,"clearTier":false})"},
       "env",
       ""},
      {{"update_secret_metadata",
        R"({"name":"db","addTags":[],"removeTags":[],"clearNotes":false,"clearEnv":false,"tier":"Paid","clearTier":false})"},
       "tier",
       ""},
      {{"update_secret_metadata",
        R"({"name":"db","addTags":[],"removeTags":[],"clearNotes":false,"clearEnv":false})"},
       "clearTier",
       ""},
      {{"set_secret_expiry", R"({"name":"db","expiresAt":20300131})"}, "expiresAt", ""},
      {{"set_secret_pinned", R"({"name":"db"})"}, "pinned", ""},
      {{"set_rotation", R"({"name":"db","intervalDays":-1,"clear":false})"}, "intervalDays", ""},
      {{"set_rotation", R"({"name":"db","intervalDays":1.5,"clear":false})"}, "intervalDays", ""},
      {{"set_rotation", R"({"name":"db","intervalDays":30})"}, "clear", ""},
      {{"set_never_reveal", R"({"name":"db","value":null})"}, "value", ""},
      {{"set_approval", R"({"name":"db","mode":{"ask":null,"never":null}})"}, "mode", ""},
      {{"set_approval", R"({"name":"db","mode":2})"}, "mode", ""},
      {{"set_approval", R"({"name":"db","mode":"Ask"})"}, "mode", ""},
      {{"set_approval", R"({"name":"db"})"}, "mode", ""},
      {{"set_acl", R"({"name":"db","allowedPaths":null})"}, "allowedPaths", ""},
      {{"set_acl", R"({"allowedPaths":[]})"}, "name", ""},
  };
  // The daemon has good replies for the ungated commands, so an argument let through by mistake
  // would print a result and leave a request behind, and both are checked.
  FakeDaemon daemon(accepting_scenario());
  std::vector<Step> steps;
  for (const Case& c : cases)
    steps.push_back(c.step);
  const Strings out = run(daemon, steps);
  ASSERT_EQ(out.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The error is a JSON string, so the line begins with a quote. For set_secret_field without a
    // value the prefix is "invalid args `value` for command `set_secret_field`: and the reason
    // follows it.
    const std::string prefix =
        "\"invalid args `" + c.key + "` for command `" + c.step.command + "`: ";
    EXPECT_TRUE(out[i].starts_with(prefix)) << c.step.args << " gave " << out[i];
    // Where a reason is given, the closing quote is added and the whole line must match. The cases
    // without one fix only the argument and the command, leaving the wording after the colon open.
    if (!c.reason.empty()) {
      EXPECT_EQ(out[i], prefix + c.reason + "\"");
    }
  }
  // One check for all the steps, as they share the daemon: a single request from any of them fails
  // it.
  EXPECT_TRUE(daemon.requests().empty());
}

TEST_F(SecretEditingInvoke, AReplyOfAnotherKindIsUnexpected) {
  // The `ok` family answered with `describe`, the `describe` family with `ok`,
  // the history restore with a history.
  const std::string history = R"({"result":{"kind":"secret_history","name":"db","entries":[]}})";
  // Built like accepting_scenario, with the replies swapped between the groups. Both loops leave a
  // trailing comma, so the secret_history_restore entry has to come last and close the object.
  std::string scenario = "{";
  for (const char* m : {"delete", "restore", "secret_history_list"})
    scenario += std::string("\"") + m + "\":[" + kDescribe + "],";
  for (const char* m : {"secret_duplicate", "secret_set_field", "secret_edit_field",
                        "secret_remove_field", "secret_reorder_fields", "secret_merge_field",
                        "secret_retype", "update_basics", "update_metadata", "set_rotation"})
    scenario += std::string("\"") + m + "\":[" + kOk + "],";
  scenario += R"("secret_history_restore":[)" + history + "]}";
  // The arguments are all valid, so that the steps get past the argument checks and it is the
  // reply that makes them fail. The metadata, expiry and pin steps share the one wrong
  // update_metadata reply.
  const std::vector<Step> steps = {
      {"soft_delete_secret", R"({"name":"db"})"},
      {"restore_secret", R"({"name":"db"})"},
      {"duplicate_secret", R"({"name":"db","newName":"c"})"},
      {"secret_history_list", R"({"name":"db"})"},
      {"secret_history_restore", R"({"name":"db","index":0})"},
      {"set_secret_field", R"({"name":"db","field":"f","kind":"text","value":"v"})"},
      {"edit_secret_field", R"({"name":"db","field":"f"})"},
      {"remove_secret_field", R"({"name":"db","field":"f"})"},
      {"reorder_secret_fields", R"({"name":"db","order":[]})"},
      {"secret_merge_field", R"({"source":"a","target":"db","field":"f","kind":"text"})"},
      {"secret_retype", R"({"name":"db","kind":"env"})"},
      {"edit_secret_basics", R"({"name":"db","clearPurpose":true,"clearScope":false})"},
      {"update_secret_metadata",
       R"({"name":"db","addTags":[],"removeTags":[],"clearNotes":false,"clearEnv":false,"clearTier":false})"},
      {"set_secret_expiry", R"({"name":"db","expiresAt":"2030-01-01"})"},
      {"set_secret_pinned", R"({"name":"db","pinned":true})"},
      {"set_rotation", R"({"name":"db","intervalDays":30,"clear":false})"},
  };
  FakeDaemon daemon(scenario);
  const Strings out = run(daemon, steps);
  ASSERT_EQ(out.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(out[i], kUnexpected) << steps[i].command;
  // Shows that the errors came after sending: a step refused for its arguments would leave the
  // count short of the number of steps.
  EXPECT_EQ(sent(daemon).size(), steps.size());
}

// This sandbox has no presence prompt: every gated change ends with the fixed
// text, having sent at most its read; the ungated ones go through.
TEST_F(SecretEditingInvoke, GatedChangesFailWithoutAPrompt) {
  // The text is the same for each gated command, and its kind reads "daemon" although the gate
  // stops the change before it is sent.
  const std::string unsupported =
      R"({"code":"biometrics_failed","kind":"daemon","message":"biometrics unsupported on this platform"})";
  const std::string describe = R"({"method":"describe","name":"db","role":"ui"})";
  // The state that set_approval and set_acl read before deciding: approval "never" and the paths
  // /a and /b. The results below depend on it, so changing it changes which cases are gated.
  const std::string current =
      R"({"result":{"kind":"describe","secret":{"name":"db","kind":"password","created_at":"t",)"
      R"("approval":"never","allowed_paths":["/a","/b"]}}})";
  // purge_prepare has a reply although no case expects it to be sent. If a purge went that far
  // without the prompt, its request would show up in the final comparison.
  FakeDaemon daemon(
      R"({"describe":[)" + current + R"(],"secret_set_approval":[)" + kDescribe +
      R"(],"secret_set_acl":[)" + kDescribe +
      R"(],"purge_prepare":[{"result":{"kind":"purge_token","token":"t","expires_at":"e"}}]})");
  struct Case {
    Step step;
    std::string result;
    Strings requests;
  };
  // Whether a change is gated depends on the current state. Going from "never" to "ask" needs the
  // prompt, while setting "never" again does not. The list /a, /c adds /c to the allowed paths and
  // is gated; /b alone only takes /a away and goes through. Purging and set_never_reveal, with
  // true as well as false, fail without even reading the record.
  const std::vector<Case> cases = {
      {{"purge_secret", R"({"name":"db","confirmedName":"db","reason":"Purge db"})"},
       unsupported,
       {}},
      {{"set_never_reveal", R"({"name":"db","value":true})"}, unsupported, {}},
      {{"set_never_reveal", R"({"name":"db","value":false})"}, unsupported, {}},
      {{"set_approval", R"({"name":"db","mode":"ask"})"}, unsupported, {describe}},
      {{"set_approval", R"({"name":"db","mode":"never"})"},
       kMetaWritten,
       {describe, R"({"method":"secret_set_approval","name":"db","mode":"never","role":"ui"})"}},
      {{"set_acl", R"({"name":"db","allowedPaths":["/a","/c"]})"}, unsupported, {describe}},
      {{"set_acl", R"({"name":"db","allowedPaths":["/b"]})"},
       kMetaWritten,
       {describe, R"({"method":"secret_set_acl","name":"db","allowed_paths":["/b"],"role":"ui"})"}},
  };
  std::vector<Step> steps;
  // The expected requests of all cases joined in step order. The cases without requests add
  // nothing, which leaves four reads and two changes.
  Strings requests;
  for (const Case& c : cases) {
    steps.push_back(c.step);
    requests.insert(requests.end(), c.requests.begin(), c.requests.end());
  }
  const Strings out = run(daemon, steps);
  ASSERT_EQ(out.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(out[i], cases[i].result) << cases[i].step.command << cases[i].step.args;
  // Comparing the complete list also catches a request too many, such as a gated change sent after
  // its read.
  EXPECT_EQ(sent(daemon), requests);
}

}  // namespace
