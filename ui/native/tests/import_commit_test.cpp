// import_commit against the fake daemon: the rows in plan order with every
// row code, the Spaces after the last row, and the preparation that stops a
// commit before anything is sent.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "command_invoke.hpp"
#include "fake_daemon.hpp"
#include "temp_dir.hpp"
#include "tool_run.hpp"
#include "tovrik_import/names.hpp"
#include "wipe_watch.hpp"

namespace {

namespace fs = std::filesystem;
using wenvara_test::FakeDaemon;

// Nine logins, Alpha to India; Bravo has a user name, the others only a value.
const std::string kFixture = std::string(UI_TEST_FIXTURES) + "/import/commit.csv";

// A plain pointer, so a concatenation needs a std::string to its left. It is a single reply, to be
// put inside an array, whereas kEmptyList below already brings its brackets.
constexpr const char* kOk = R"({"result":{"kind":"ok","detail":"x"}})";
const std::string kEmptyList = R"([{"result":{"kind":"list","secrets":[]}}])";

// Only the code matters to the tests that use this; the message is filler.
std::string error_reply(std::string_view code) {
  return R"({"error":{"code":")" + std::string(code) + R"(","message":"m"}})";
}

// The request expected for a login that has only a value, hence the empty fields. The purpose is
// built from the title in the file, while name is the upper-case form: Alpha gives ALPHA.
std::string add_request(std::string_view name, std::string_view title, std::string_view b64) {
  return R"({"method":"add_with_fields","name":")" + std::string(name) +
         R"(","kind":"login","scope":null,"purpose":")" + std::string(title) +
         R"( — imported from a browser export","value_b64":")" + std::string(b64) +
         R"(","fields":[]})";
}

// The second tag carries today's UTC date, so the text is put together at run time.
std::string tag_request(std::string_view name) {
  return R"({"method":"update_metadata","name":")" + std::string(name) +
         R"(","add_tags":["imported/browser","imported-)" + tovrik_import::today_utc() +
         R"("],"remove_tags":[],"notes":null,"clear_notes":false,"env":null,"clear_env":false,)"
         R"("tier":null,"clear_tier":false,"clear_expires_at":false,"role":"cli"})";
}

// format and plan are pasted in as raw JSON, so the caller supplies the quotes around a format.
// path is quoted here but not escaped and must hold no quotes or backslashes.
std::string commit_args(const std::string& path, std::string_view format, int count,
                        std::string_view plan) {
  return R"({"path":")" + path + R"(","format":)" + std::string(format) + R"(,"expectedCount":)" +
         std::to_string(count) + R"(,"plan":)" + std::string(plan) + "}";
}

// Collects only lines that end in a newline; text after the last one is dropped, so "a\nb" gives
// just "a".
std::vector<std::string> lines_of(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(out.substr(start, end - start));
  return lines;
}

// One plan with every row code, through the tool: the exact requests, in
// order, and the result.
TEST(ImportCommit, EveryRowCodeThroughTheTool) {
  wenvara_test::TempDir dir;
  // Replies are matched to requests per method, in order. The adds are ALPHA, FOXTROT and HOTEL,
  // so FOXTROT gets already_exists; INDIA, the fourth, is served by the last reply again. In the
  // same way the locked tag reply falls to BRAVO_NEW.
  FakeDaemon daemon(R"({"list":)" + kEmptyList + R"(,"list_deleted":)" + kEmptyList +
                    R"(,"add_with_fields":[)" + kOk + "," + error_reply("already_exists") + "," +
                    kOk + R"(],"update":[)" + kOk + R"(],"secret_set_field":[)" +
                    error_reply("bad_request") + R"(],"update_metadata":[)" + kOk + "," +
                    error_reply("locked") + "," + kOk + R"(],"space_update":[)" +
                    error_reply("not_found") + "]}");
  // A row is either an object or an array of index, action, name override and Space id. Overrides
  // are trimmed, and a blank one falls back to the name from the file, as for HOTEL. A blank Space
  // id means no Space. An index may be used once, even if its second row only skips, and actions
  // are matched by case.
  const std::string plan =
      R"([{"index":0,"action":"add","space_id":"S"},)"  // added, in S
      R"([0,"skip"],)"                                  // duplicate_row
      R"({"index":9,"action":"add"},)"                  // bad_index
      R"({"index":1,"action":"update","name_override":" BRAVO_NEW ","space_id":"S"},)"
      R"([2,"Add"],)"                                               // bad_action
      R"([3,"add","lower"],)"                                       // invalid_name
      R"([4,"add","ALPHA"],)"                                       // duplicate_name
      R"([5,"add",null,"S"],)"                                      // already_exists
      R"([6,"skip","   "],)"                                        // skipped
      R"([7,"add","  ","S"],)"                                      // added, in S
      R"({"index":8,"action":"add","space_id":"   ","other":1}])";  // added, no Space
  // The preview goes in the same run, split off by "--", because a file that wasn't previewed is
  // refused.
  const auto run = wenvara_test::run_invoke(
      {"import_preview", R"({"path":")" + kFixture + R"(","format":"chrome"})", "--",
       "import_commit", commit_args(kFixture, R"("chrome_csv")", 9, plan)},
      wenvara_test::tool_environment(dir.path(), daemon.socket_path()));
  // Failed rows don't fail the command; they are reported in its result.
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const auto lines = lines_of(run.out);
  // One line of output for each command: the preview's, then the commit's.
  ASSERT_EQ(lines.size(), 2u) << run.out;
  // Of the eleven rows three are added, one updated and one skipped; the other six are turned
  // down. Failures can outnumber those rows: BRAVO_NEW counts as updated although its field and
  // its tag both failed, and the one failed Space request is reported for each of its three
  // members. An index with no item behind it is named by its number, as #9.
  EXPECT_EQ(
      lines[1],
      R"({"added":3,"updated":1,"skipped":1,"failed":[)"
      R"({"name":"ALPHA","code":"duplicate_row"},{"name":"#9","code":"bad_index"},)"
      R"({"name":"BRAVO_NEW","code":"fields_partial"},{"name":"BRAVO_NEW","code":"tag_failed"},)"
      R"({"name":"CHARLIE","code":"bad_action"},{"name":"lower","code":"invalid_name"},)"
      R"({"name":"ALPHA","code":"duplicate_name"},{"name":"FOXTROT","code":"already_exists"},)"
      R"({"name":"ALPHA","code":"space_failed"},{"name":"BRAVO_NEW","code":"space_failed"},)"
      R"({"name":"HOTEL","code":"space_failed"}],"tag":"imported-)" +
          tovrik_import::today_utc() + R"("})");

  auto methods = sent(daemon);
  ASSERT_GE(methods.size(), 2u);
  methods.erase(methods.begin(), methods.begin() + 2);  // the preview's two lists
  // Rows refused locally leave no trace here. FOXTROT is sent but, once refused, is neither tagged
  // nor put in the Space. BRAVO_NEW is still tagged after its user name failed. Members of the
  // same Space are gathered into one request at the end, and INDIA is missing from it because its
  // Space id was blank.
  const std::vector<std::string> expected = {
      add_request("ALPHA", "Alpha", "cGE="),
      tag_request("ALPHA"),
      R"({"method":"update","name":"BRAVO_NEW","value_b64":"cGI="})",
      R"({"method":"secret_set_field","name":"BRAVO_NEW","field":"username","kind":"text","value_b64":"YnU=","role":"ui"})",
      tag_request("BRAVO_NEW"),
      add_request("FOXTROT", "Foxtrot", "cGY="),
      add_request("HOTEL", "Hotel", "cGg="),
      tag_request("HOTEL"),
      add_request("INDIA", "India", "cGk="),
      tag_request("INDIA"),
      R"({"method":"space_update","id":"S","patch":{"add_include":["ALPHA","BRAVO_NEW","HOTEL"]},"role":"ui"})",
  };
  EXPECT_EQ(methods, expected);
}

// Calls the commands directly instead of through the tool, so a test can change files or stop the
// daemon between preview and commit.
class ImportCommitInProcess : public ::testing::Test {
 protected:
  // Only the socket's address is kept, so the services can outlive the daemon. Call this before
  // the first command.
  void use(const FakeDaemon& daemon) {
    services_.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon.socket_path());
  }
  wenvara_test::Answer run(std::string command, const std::string& args) {
    return wenvara_test::invoke(services_, std::move(command), args);
  }
  // A failed assert returns from this helper only; the calling test is marked as failed but runs
  // on.
  void preview(const std::string& path) {
    const auto answer = run("import_preview", R"({"path":")" + path + R"(","format":"chrome"})");
    ASSERT_TRUE(answer.ok) << answer.json;
  }
  wenvara_ui_lib::core::Services services_;
};

TEST_F(ImportCommitInProcess, PreparationFailuresSendNothing) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "export.csv";
  fs::copy_file(kFixture, file);
  // The same bytes under another path, so its refusal shows that a preview doesn't carry over to a
  // file with equal content.
  const fs::path other = dir.path() / "other.csv";
  fs::copy_file(kFixture, other);
  FakeDaemon daemon(R"({"list":)" + kEmptyList + "}");
  use(daemon);
  preview(file.string());
  // Counted after the preview, which sends requests of its own.
  const auto before = daemon.requests().size();

  struct Case {
    std::string args;
    std::string error;
  };
  // A row that would be accepted, so each refusal comes from the file, the format or the count.
  const std::string row = R"([[0,"add"]])";
  // Format names are matched exactly: "AUTO" is unknown, while "auto" with spaces and an empty
  // name count as no format given. A JSON format passes the preview check and then fails on
  // parsing the CSV text. The last case expects 8 items where the file has 9.
  const Case cases[] = {
      {commit_args((dir.path() / "gone.csv").string(), R"("chrome_csv")", 9, row),
       R"({"code":"import_io","kind":"local","message":"cannot open the file: entity not found"})"},
      {commit_args(other.string(), R"("chrome_csv")", 9, row),
       R"({"code":"import_not_previewed","kind":"local","message":"preview this file before importing it"})"},
      {commit_args(file.string(), R"("AUTO")", 9, row),
       R"({"code":"bad_argument","kind":"local","message":"unknown import format"})"},
      {commit_args(file.string(), R"(" auto ")", 9, row),
       R"({"code":"bad_argument","kind":"local","message":"import format is required"})"},
      {commit_args(file.string(), R"("")", 9, row),
       R"({"code":"bad_argument","kind":"local","message":"import format is required"})"},
      {commit_args(file.string(), R"("bitwarden")", 9, row),
       R"({"code":"import_malformed","kind":"local","message":"malformed export: invalid JSON at line 1 column 2"})"},
      {commit_args(file.string(), R"("chrome_csv")", 8, row),
       R"({"code":"import_file_changed","kind":"local","message":"the file changed since it was previewed; preview it again"})"},
  };
  for (const Case& c : cases) {
    const auto answer = run("import_commit", c.args);
    EXPECT_FALSE(answer.ok) << c.args;
    EXPECT_EQ(answer.json, c.error) << c.args;
  }
  EXPECT_EQ(daemon.requests().size(), before);
}

// The file stays previewed: a second commit of the unchanged file goes through too.
TEST_F(ImportCommitInProcess, TheUnchangedFileCommitsAgain) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "export.csv";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // preview reads it.
  std::ofstream(file) << "name,url,username,password\nZulu,,,pz\n";
  // One reply per method is enough for both commits, as the last one is used again.
  FakeDaemon daemon(
      R"({"list":)" + kEmptyList + R"(,"add_with_fields":[)" + kOk + R"(],"update_metadata":[)" +
      kOk +
      R"(],"space_update":[{"result":{"kind":"space","space":{"id":" S ","name":"S","slug":"s","created_at":"t0"}}}]})");
  use(daemon);
  preview(file.string());
  // Has to be in place before the commits, since it can only judge storage released while it
  // watches.
  wenvara_test::WipeWatch watch;
  for (int i = 0; i < 2; ++i) {
    const auto answer =
        run("import_commit", commit_args(file.string(), R"("chrome_csv")", 1,
                                         R"([{"index":0,"action":"add","space_id":" S "}])"));
    ASSERT_TRUE(answer.ok) << answer.json;
    EXPECT_EQ(answer.json, R"({"added":1,"updated":0,"skipped":0,"failed":[],"tag":"imported-)" +
                               tovrik_import::today_utc() + R"("})");
  }
  // The requests carrying the value lived in wiping storage.
  EXPECT_TRUE(watch.wiped(R"("value_b64":"cHo=")"));
  const auto methods = sent(daemon);
  // Two requests from the preview, then an add, a tag and a Space update for each of the two
  // commits. That puts the first add at 2 and the first Space update at 4.
  ASSERT_EQ(methods.size(), 8u);
  EXPECT_EQ(methods[2], add_request("ZULU", "Zulu", "cHo="));
  // The Space id goes out as the page wrote it.
  EXPECT_EQ(methods[4],
            R"({"method":"space_update","id":" S ","patch":{"add_include":["ZULU"]},"role":"ui"})");
}

// A file with as many items as the preview showed, but not the file the
// preview read as it was then, is refused before anything is sent.
TEST_F(ImportCommitInProcess, AChangedFileWithTheSameCountIsRefused) {
  // One item, like the changed versions below, so the expected count of 1 fits each time and can't
  // be what causes the refusal.
  const std::string previewed = "name,url,username,password\nAlpha,,,pa\n";
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> change;
  };
  // Writing in place keeps the same file on disk, while the renames below put a different file
  // under the old path. The cases need both.
  const auto write = [](const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  };
  // Each case leaves something intact. The copy has the same bytes but is another file; the
  // in-place rewrite swaps pa for pz, which keeps the size, and restores the time; the touched
  // file differs in its time alone. A check on only one of these properties would let some case
  // through.
  const Case cases[] = {
      {"swapped for another file with other items",
       [&](const fs::path& file) {
         write(file.parent_path() / "other.csv", "name,url,username,password\nZulu,,,pz\n");
         fs::rename(file.parent_path() / "other.csv", file);
       }},
      {"swapped for a copy",
       [&](const fs::path& file) {
         write(file.parent_path() / "other.csv", previewed);
         fs::rename(file.parent_path() / "other.csv", file);
       }},
      {"rewritten in place, same size and time",
       [&](const fs::path& file) {
         const auto time = fs::last_write_time(file);
         write(file, "name,url,username,password\nAlpha,,,pz\n");
         fs::last_write_time(file, time);
       }},
      {"touched",
       [&](const fs::path& file) {
         fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wenvara_test::TempDir dir;
    const fs::path file = dir.path() / "export.csv";
    write(file, previewed);
    // The daemon is ready to accept the update, so the absence of requests is due to the refusal
    // alone.
    FakeDaemon daemon(R"({"list":)" + kEmptyList + R"(,"add_with_fields":[)" + kOk +
                      R"(],"update":[)" + kOk + R"(],"update_metadata":[)" + kOk + "]}");
    use(daemon);
    preview(file.string());
    // Each case has its own directory, daemon and preview, so the baseline is taken anew.
    const auto before = daemon.requests().size();
    c.change(file);
    const auto answer = run("import_commit", commit_args(file.string(), R"("chrome_csv")", 1,
                                                         R"([[0,"update","ALPHA"]])"));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(
        answer.json,
        R"({"code":"import_file_changed","kind":"local","message":"the file changed since it was previewed; preview it again"})");
    EXPECT_EQ(daemon.requests().size(), before);
  }
}

TEST_F(ImportCommitInProcess, AnEmptyPlanSendsNothing) {
  FakeDaemon daemon(R"({"list":)" + kEmptyList + "}");
  use(daemon);
  preview(kFixture);
  const auto before = daemon.requests().size();
  // The count must still match the file's nine items although no row is used.
  const auto answer = run("import_commit", commit_args(kFixture, R"("chrome_csv")", 9, "[]"));
  ASSERT_TRUE(answer.ok) << answer.json;
  // The result names the tag even though nothing was tagged.
  EXPECT_EQ(answer.json, R"({"added":0,"updated":0,"skipped":0,"failed":[],"tag":"imported-)" +
                             tovrik_import::today_utc() + R"("})");
  EXPECT_EQ(daemon.requests().size(), before);
}

// A daemon that is gone turns each later row into its own failure.
TEST_F(ImportCommitInProcess, AnUnreachableDaemonFailsEveryRow) {
  {
    // Lives only to answer the preview. It is destroyed at the end of this block, which leaves the
    // services pointing at a socket that no one serves.
    FakeDaemon daemon(R"({"list":)" + kEmptyList + "}");
    use(daemon);
    preview(kFixture);
  }
  const auto answer = run(
      "import_commit", commit_args(kFixture, R"("chrome_csv")", 9, R"([[0,"add"],[1,"update"]])"));
  ASSERT_TRUE(answer.ok) << answer.json;
  // The command itself succeeds. Each row gets a single failure, as no tag is tried for a secret
  // that wasn't stored, and the second row is still attempted after the first has failed.
  EXPECT_EQ(
      answer.json,
      R"({"added":0,"updated":0,"skipped":0,"failed":[)"
      R"({"name":"ALPHA","code":"daemon_unreachable"},{"name":"BRAVO","code":"daemon_unreachable"}],)"
      R"("tag":"imported-)" +
          tovrik_import::today_utc() + R"("})");
}

}  // namespace
