// The organisation commands end to end: wenvara-invoke against the fake
// daemon, one exact request and result per command, and the failures the
// page must be able to tell apart.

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

// The whole error object for a reply of the wrong shape. It carries no detail about the reply, so
// one constant serves every method tested below.
const std::string kUnexpected =
    R"({"code":"unexpected_response","kind":"unexpected_response","message":"daemon returned an unexpected response"})";

// Records as the daemon sends them (keys out of the writer's order, empty
// lists and nulls the writer leaves out) and as the page gets them.
const std::string kSpaceIn =
    R"({"confidential":false,"include":[],"anchor":{"party_id":"p1","kind":"party"},"order":2,"color":"sky",)"
    R"("icon":"code","created_at":"t0","slug":"work","name":"Work","id":"s1","updated_at":null})";
// What remains of the record above after it is read and written again: the keys follow the
// writer's order, also inside the anchor, and the empty `include` and null `updated_at` are gone.
// A false `confidential` stays, so only empty lists and nulls are dropped here, not every default.
const std::string kSpaceOut =
    R"({"id":"s1","name":"Work","slug":"work","icon":"code","color":"sky","order":2,)"
    R"("anchor":{"kind":"party","party_id":"p1"},"confidential":false,"created_at":"t0"})";
const std::string kPartyIn =
    R"({"aliases":["ac"],"email":"a@acme.io","created_at":"t0","name":"Acme","kind":"organization","id":"p1","merged_ids":[],"phone":null})";
// The one-element `aliases` survives while the empty `merged_ids` and the null `phone` disappear,
// so the pair covers both sides of the omission rule.
const std::string kPartyOut =
    R"({"id":"p1","kind":"organization","name":"Acme","email":"a@acme.io","created_at":"t0","aliases":["ac"]})";
const std::string kProjectIn =
    R"({"repo_path":"/src","created_at":"t0","confidential":true,"status":"archived","slug":"web","name":"Web","id":"w1","aliases":[]})";
// Same rule as for parties: the empty `aliases` is left out. The status and the confidential flag
// are non-default values here, so a reader that lost them and fell back to defaults would be
// noticed.
const std::string kProjectOut =
    R"({"id":"w1","name":"Web","slug":"web","repo_path":"/src","status":"archived","confidential":true,"created_at":"t0"})";

// Builds the reply list for one daemon method, holding a single result. The body is a run of
// members without surrounding braces and without a leading comma, which is added here. For
// example, kind `ok` with an empty body gives [{"result":{"kind":"ok"}}], and with
// "detail":"deleted" the member follows the kind.
std::string result(const std::string& kind, const std::string& body) {
  return R"([{"result":{"kind":")" + kind + "\"" + (body.empty() ? "" : "," + body) + "}}]";
}

// Shared ground for the command tests. A test scripts a FakeDaemon, then runs the tool through
// `invoke`, directly or by way of `check`. The fixture owns no daemon, so each test decides what
// its own one replies.
class OrganisationInvoke : public ::testing::Test {
 protected:
  // Takes a bare socket path so that a test can also point the tool at a path where nothing
  // listens. The environment is built anew for each run from the test's own directory.
  ToolRun invoke(const std::filesystem::path& socket, std::vector<std::string> args) const {
    return wenvara_test::run_invoke(std::move(args),
                                    wenvara_test::tool_environment(dir_.path(), socket));
  }
  // The usual route: takes the socket from a running fake daemon and forwards to the overload
  // above.
  ToolRun invoke(const FakeDaemon& daemon, std::vector<std::string> args) const {
    return invoke(daemon.socket_path(), std::move(args));
  }

  // One command line with both of its visible effects. `args` holds the command name and, if it
  // takes any, its JSON argument object; `out` is standard output without the final newline, which
  // `check` adds.
  struct Case {
    std::vector<std::string> args;
    std::string request;
    std::string out;
  };
  // Each case runs once; each sends exactly its request and prints its result.
  void check(const FakeDaemon& daemon, const std::vector<Case>& cases) const {
    // Collects the expected requests in case order, to be compared with the daemon's record in one
    // go at the end.
    std::vector<std::string> requests;
    for (const Case& c : cases) {
      const ToolRun run = invoke(daemon, c.args);
      EXPECT_EQ(run.exit_code, 0) << c.args[0] << ": " << run.out << run.err;
      EXPECT_EQ(run.out, c.out + "\n") << c.args[0];
      requests.push_back(c.request);
    }
    // Comparing the full list catches extra, missing and reordered requests, not just wrong ones.
    // It also means the daemon must be fresh when `check` is called: a request sent earlier in the
    // same test would make the lists differ.
    EXPECT_EQ(sent(daemon), requests);
  }

  // GoogleTest creates a new fixture object for each test, so each test gets its own directory.
  wenvara_test::TempDir dir_;
};

// Covers the inventory command together with the space commands. The command `set_inventory` is
// the one whose name differs from its daemon method, `secret_set_inventory`.
TEST_F(OrganisationInvoke, InventoryAndSpaces) {
  // Deliberately sparse: the fields missing here, such as `tags` and `approval`, have to show up
  // with defaults in the page's answer.
  const std::string secret =
      R"("secret":{"name":"api","kind":"api_key","scope":null,"created_at":"t0","last_used_at":null,"purpose":null})";
  FakeDaemon daemon(
      R"({"secret_set_inventory":)" +
      result("describe", secret + R"(,"stats":{"last_7d":{"ok":1,"denied":0,"error":0}})") +
      R"(,"space_list":)" +
      result(
          "spaces",
          R"("spaces":[{"space":)" + kSpaceIn +
              R"(,"members":["api","db"]},{"space":{"id":"s2","name":"Home","slug":"home","created_at":"t1"},"members":[]}])") +
      R"(,"space_create":)" + result("space", R"("space":)" + kSpaceIn) + R"(,"space_update":)" +
      result("space", R"("space":)" + kSpaceIn) + R"(,"space_delete":)" +
      result("ok", R"("detail":"deleted")") + "}");
  // Three differences between reply and output matter here. The inventory answer is the secret
  // alone, without `stats`, and unlike a space it keeps its nulls. The second space arrives
  // without icon, color, order or anchor and leaves with box, neutral, 0 and manual. A delete
  // prints null, whatever detail the daemon gave. On the way out, the draft is completed with its
  // default color and anchor, while the space patch carries only the field that was given.
  check(
      daemon,
      {
          {{"set_inventory", R"({"name":"api","patch":{"owner":"ops"}})"},
           R"({"method":"secret_set_inventory","name":"api","patch":{"clear_provider":false,"clear_provider_account":false,)"
           R"("clear_client":false,"clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"owner":"ops","clear_owner":false},"role":"ui"})",
           R"({"name":"api","kind":"api_key","scope":null,"created_at":"t0","last_used_at":null,"purpose":null,)"
           R"("tags":[],"notes":null,"env":null,"tier":null,"rotation":null,"deleted_at":null,"purge_after":null,)"
           R"("never_reveal":false,"approval":"always","allowed_paths":[]})"},
          {{"space_list"},
           R"({"method":"space_list","role":"ui"})",
           R"([{"space":)" + kSpaceOut +
               R"(,"members":["api","db"]},{"space":{"id":"s2","name":"Home","slug":"home","icon":"box","color":"neutral","order":0,)"
               R"("anchor":{"kind":"manual"},"confidential":false,"created_at":"t1"},"members":[]}])"},
          {{"space_create", R"({"draft":{"name":"Work","icon":"code"}})"},
           R"({"method":"space_create","draft":{"name":"Work","icon":"code","color":"neutral","anchor":{"kind":"manual"}},"role":"ui"})",
           kSpaceOut},
          {{"space_update", R"({"id":"s1","patch":{"order":2}})"},
           R"({"method":"space_update","id":"s1","patch":{"order":2},"role":"ui"})",
           kSpaceOut},
          {{"space_delete", R"({"id":"s1"})"},
           R"({"method":"space_delete","id":"s1","role":"ui"})",
           "null"},
      });
}

TEST_F(OrganisationInvoke, Parties) {
  // One reply serves create, describe and update, because the output depends on the record the
  // daemon returns and not on what was asked.
  const std::string party = result("party", R"("party":)" + kPartyIn);
  FakeDaemon daemon(
      R"({"party_list":)" +
      result("parties", R"("parties":[)" + kPartyIn +
                            R"(,{"id":"p2","kind":"person","name":"Ann","created_at":"t1"}])") +
      R"(,"party_create":)" + party + R"(,"party_describe":)" + party + R"(,"party_update":)" +
      party + R"(,"party_delete":)" + result("ok", R"("detail":"unlinked 2 secrets")") + "}");
  // The update row renames the party to Acme Inc, yet the expected output still says Acme: the
  // page gets the daemon's record as returned, with no merging of the patch. That row also gives
  // `patch` before `id` to show that the request's key order does not follow the argument's. The
  // clear flags are written even when false.
  check(
      daemon,
      {
          {{"party_list"},
           R"({"method":"party_list","role":"ui"})",
           "[" + kPartyOut + R"(,{"id":"p2","kind":"person","name":"Ann","created_at":"t1"}])"},
          {{"party_create",
            R"({"draft":{"kind":"organization","name":"Acme","email":"a@acme.io"}})"},
           R"({"method":"party_create","draft":{"kind":"organization","name":"Acme","email":"a@acme.io"},"role":"ui"})",
           kPartyOut},
          {{"party_describe", R"({"id":"p1"})"},
           R"({"method":"party_describe","id":"p1","role":"ui"})",
           kPartyOut},
          {{"party_update", R"({"patch":{"name":"Acme Inc"},"id":"p1"})"},
           R"({"method":"party_update","id":"p1","patch":{"name":"Acme Inc","clear_legal_name":false,"clear_domain":false,)"
           R"("clear_title":false,"clear_email":false,"clear_phone":false},"role":"ui"})",
           kPartyOut},
          {{"party_delete", R"({"id":"p1"})"},
           R"({"method":"party_delete","id":"p1","role":"ui"})",
           "null"},
      });
}

TEST_F(OrganisationInvoke, Projects) {
  // Used for create, describe and update alike, so the create row sends just a name and still
  // prints the full archived record.
  const std::string project = result("project", R"("project":)" + kProjectIn);
  FakeDaemon daemon(
      R"({"project_list":)" +
      result(
          "projects",
          R"("projects":[)" + kProjectIn +
              R"(,{"id":"w2","name":"Api","slug":"api","status":"active","confidential":false,"created_at":"t1"}])") +
      R"(,"project_create":)" + project + R"(,"project_describe":)" + project +
      R"(,"project_update":)" + project + R"(,"project_delete":)" + result("ok", "") + "}");
  // The delete reply here is a bare `ok` without a detail, unlike those for spaces and parties,
  // and must give the same null. In the update request, `status` comes after the two clear flags
  // because the writer's field order is fixed.
  check(
      daemon,
      {
          {{"project_list"},
           R"({"method":"project_list","role":"ui"})",
           "[" + kProjectOut +
               R"(,{"id":"w2","name":"Api","slug":"api","status":"active","confidential":false,"created_at":"t1"}])"},
          {{"project_create", R"({"draft":{"name":"Web"}})"},
           R"({"method":"project_create","draft":{"name":"Web"},"role":"ui"})",
           kProjectOut},
          {{"project_describe", R"({"id":"w1"})"},
           R"({"method":"project_describe","id":"w1","role":"ui"})",
           kProjectOut},
          {{"project_update", R"({"id":"w1","patch":{"status":"archived"}})"},
           R"({"method":"project_update","id":"w1","patch":{"clear_party_id":false,"clear_repo_path":false,"status":"archived"},"role":"ui"})",
           kProjectOut},
          {{"project_delete", R"({"id":"w1"})"},
           R"({"method":"project_delete","id":"w1","role":"ui"})",
           "null"},
      });
}

// An empty list must reach the page as [], not as null or an error, so that the page can iterate
// over it without a special case.
TEST_F(OrganisationInvoke, EmptyListsAreEmptyArrays) {
  FakeDaemon daemon(R"({"space_list":)" + result("spaces", R"("spaces":[])") + R"(,"party_list":)" +
                    result("parties", R"("parties":[])") + R"(,"project_list":)" +
                    result("projects", R"("projects":[])") + "}");
  check(daemon, {
                    {{"space_list"}, R"({"method":"space_list","role":"ui"})", "[]"},
                    {{"party_list"}, R"({"method":"party_list","role":"ui"})", "[]"},
                    {{"project_list"}, R"({"method":"project_list","role":"ui"})", "[]"},
                });
}

// The compact replies lack what the page shows: never taken for the records.
TEST_F(OrganisationInvoke, CompactViewsAreUnexpected) {
  // Hides the fixture's own Case, since these rows need a scripted reply and share one expected
  // output.
  struct Case {
    std::string method;
    std::string reply;
    std::vector<std::string> args;
  };
  // The compact kinds differ from the full ones by name, for example `space_views` against
  // `spaces`, and their records lack fields such as `created_at`. The last row turns this round:
  // the record is complete, but its kind is not the one a delete expects.
  const Case cases[] = {
      {"space_list",
       result("space_views", R"("spaces":[{"space":{"id":"s1","order":0},"members":[]}])"),
       {"space_list"}},
      {"space_update",
       result("space_view", R"("space":{"id":"s1","order":0})"),
       {"space_update", R"({"id":"s1","patch":{}})"}},
      {"party_list",
       result("party_views", R"("parties":[{"id":"p1","kind":"person","name":"Ann"}])"),
       {"party_list"}},
      {"party_describe",
       result("party_view", R"("party":{"id":"p1","kind":"person","name":"Ann"})"),
       {"party_describe", R"({"id":"p1"})"}},
      {"project_list",
       result("project_views", R"("projects":[{"id":"w1","status":"active"}])"),
       {"project_list"}},
      {"project_update",
       result("project_view", R"("project":{"id":"w1","status":"active"})"),
       {"project_update", R"({"id":"w1","patch":{}})"}},
      // A delete takes only `ok`.
      {"party_delete",
       result("party", R"("party":)" + kPartyIn),
       {"party_delete", R"({"id":"p1"})"}},
  };
  for (const Case& c : cases) {
    // A new daemon for each row gives each one its own script and starts the request count at
    // zero.
    FakeDaemon daemon("{\"" + c.method + "\":" + c.reply + "}");
    const ToolRun run = invoke(daemon, c.args);
    EXPECT_EQ(run.exit_code, 1) << c.method;
    // The error object is expected on standard output, where a result would be; the exit code is
    // what tells the two apart.
    EXPECT_EQ(run.out, kUnexpected + "\n") << c.method;
    // The request did go out, so the failure comes from reading the reply, and the command is not
    // tried again after it.
    EXPECT_EQ(daemon.requests().size(), 1u) << c.method;
  }
}

TEST_F(OrganisationInvoke, RefusalsAndAMissingDaemonReachThePage) {
  // Both replies are proper daemon errors. Their code and message must come through unchanged
  // under the kind `daemon`, which separates a refusal from a reply that could not be understood
  // and from a failed connection.
  FakeDaemon daemon(
      R"({"party_describe":[{"error":{"code":"not_found","message":"no party with id p9"}}],)"
      R"("space_update":[{"error":{"code":"locked","message":"vault is locked"}}]})");
  const ToolRun missing = invoke(daemon, {"party_describe", R"({"id":"p9"})"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, R"({"code":"not_found","kind":"daemon","message":"no party with id p9"})"
                         "\n");
  const ToolRun locked = invoke(daemon, {"space_update", R"({"id":"s1","patch":{"order":1}})"});
  EXPECT_EQ(locked.exit_code, 1);
  EXPECT_EQ(locked.out, R"({"code":"locked","kind":"daemon","message":"vault is locked"})"
                        "\n");

  // Nothing creates this path inside the test's directory, so connecting fails because the file
  // does not exist, which is the reason quoted at the end of the expected message.
  const std::filesystem::path gone = dir_.path() / "no-daemon.sock";
  const ToolRun unreachable = invoke(gone, {"project_list"});
  EXPECT_EQ(unreachable.exit_code, 1);
  // The path is pasted into the expected JSON unescaped, which holds as long as the temporary path
  // has no character that JSON must escape.
  EXPECT_EQ(
      unreachable.out,
      R"({"code":"daemon_unreachable","kind":"not_reachable","message":"daemon not reachable at )" +
          gone.string() +
          R"(: io: No such file or directory"})"
          "\n");
}

}  // namespace
