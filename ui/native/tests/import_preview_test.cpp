// import_preview against the fake daemon: the exact preview, the conflict
// rules, what a failing name list does, and that no value, note or purpose
// ever leaves the native side.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "command_invoke.hpp"
#include "fake_daemon.hpp"
#include "import/import.hpp"
#include "import/preview.hpp"
#include "temp_dir.hpp"
#include "tool_run.hpp"
#include "tovrik_import/names.hpp"

namespace {

namespace fs = std::filesystem;
using wenvara_test::FakeDaemon;
using wenvara_ui_lib::core::Services;

// The export that expected_preview describes word for word: three entries kept and two skipped. A
// change to the fixture file means changing that text too.
const std::string kFixture = std::string(UI_TEST_FIXTURES) + "/import/preview.json";

// Builds the daemon's scripted answer to one list request: an array holding a single result whose
// secrets differ only in name. With no names it still gives a well-formed empty list. Names go in
// unescaped, so they must need no JSON escaping.
std::string secret_list(std::initializer_list<std::string_view> names) {
  std::string out = R"([{"result":{"kind":"list","secrets":[)";
  bool first = true;
  for (std::string_view n : names) {
    if (!first) out += ",";
    first = false;
    out +=
        R"({"name":")" + std::string(n) +
        R"(","kind":"api_key","scope":null,"created_at":"t0","last_used_at":null,"purpose":null})";
  }
  return out + "]}}]";
}

// The code and message come back unchanged in the page's error when the live list fails, with the
// kind "daemon" added.
const std::string kDaemonError = R"([{"error":{"code":"locked","message":"vault is locked"}}])";

// The whole reply for kFixture, compared as exact text, so key order counts. Only two conflict
// values and their count vary; DEPLOY is fixed at "none", so no scripted list may hold that name.
// The counts must agree with the arrays above them: total 3 is two logins plus one ssh_key, and
// unsupported 2 is the two skipped entries. The import tag carries today's UTC date, so the text
// is built at each call.
std::string expected_preview(std::string_view github_conflict, std::string_view trashed_conflict,
                             int conflicts) {
  return R"({"format_detected":"bitwarden_json","source":"bitwarden","items":[)"
         R"({"index":0,"name":"GITHUB","title":"GitHub","kind":"login","fields":[)"
         R"({"slug":"username","kind":"text","label":null},)"
         R"({"slug":"pin","kind":"password","label":"PIN"},)"
         R"({"slug":"url","kind":"url","label":null},)"
         R"({"slug":"notes","kind":"note","label":null}],)"
         R"("tags":[],"urls":["https://github.com"],"folder":"Work","conflict":")" +
         std::string(github_conflict) +
         R"("},)"
         R"({"index":1,"name":"TRASHED_ONE","title":"Trashed one","kind":"login","fields":[],)"
         R"("tags":[],"urls":[],"folder":null,"conflict":")" +
         std::string(trashed_conflict) +
         R"("},)"
         R"({"index":2,"name":"DEPLOY","title":"Deploy","kind":"ssh_key","fields":[],)"
         R"("tags":[],"urls":[],"folder":null,"conflict":"none"}],)"
         R"("skipped":[{"title":"Gone","reason":"archived"},{"title":"Empty","reason":"no_value"}],)"
         R"("counts":{"total":3,"conflicts":)" +
         std::to_string(conflicts) +
         R"(,"unsupported":2,"by_kind":{"login":2,"ssh_key":1}},)"
         R"("import_tag":"imported-)" +
         tovrik_import::today_utc() + R"("})";
}

// The format is pasted in as raw JSON: a caller wanting a string passes its quotes as well, while
// the default is a bare null. The path is quoted here but not escaped.
std::string args_for(const std::string& path, std::string_view format = "null") {
  return R"({"path":")" + path + R"(","format":)" + std::string(format) + "}";
}

// GITHUB is both live and in the trash and must come out as "exists", so a live name wins over a
// trashed one. TRASHED_ONE is only in the trash, and OTHER matches no entry, which leaves two
// conflicts.
TEST(ImportPreview, ThroughTheToolAgainstTheDaemon) {
  wenvara_test::TempDir dir;
  FakeDaemon daemon(R"({"list":)" + secret_list({"GITHUB", "OTHER"}) + R"(,"list_deleted":)" +
                    secret_list({"GITHUB", "TRASHED_ONE"}) + "}");
  const auto run =
      wenvara_test::run_invoke({"import_preview", args_for(kFixture)},
                               wenvara_test::tool_environment(dir.path(), daemon.socket_path()));
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, expected_preview("exists", "trashed", 2) + "\n");
  // Searched on its own, so that a failure names the text that got out. The search is case
  // sensitive, hence both spellings of the last phrase.
  for (std::string_view secret : {"SECRET", "imported from", "Imported from"}) {
    EXPECT_EQ(run.out.find(secret), std::string::npos) << secret;
  }
  // The live list is asked for first, then the trash, and nothing else. The count is asserted
  // because both requests are indexed below.
  const auto requests = daemon.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(
      requests[0].find(
          R"("method":{"method":"list","role":"ui","scope":null,"cwd":null,"project_only":false)"),
      std::string::npos)
      << requests[0];
  EXPECT_NE(requests[1].find(R"("method":{"method":"list_deleted"})"), std::string::npos)
      << requests[1];
}

// Runs the command inside the test process, so services_ outlives a call and the tests can ask
// what a preview left remembered. Each test gets a fresh fixture, so nothing remembered carries
// over to the next.
class ImportPreviewInProcess : public ::testing::Test {
 protected:
  // The endpoint is set at every call because a test may start a new daemon for each preview while
  // keeping the same services_.
  wenvara_test::Answer preview(const FakeDaemon& daemon, const std::string& args) {
    services_.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon.socket_path());
    return wenvara_test::invoke(services_, "import_preview", args);
  }
  // Previewed files are looked up by canonical path. fs::canonical throws for a path that does not
  // exist, so the file must still be there.
  bool remembered(const std::string& path) {
    return wenvara_ui_lib::import::require_previewed(services_, fs::canonical(path).string())
        .has_value();
  }
  Services services_;
};

// Without the trash names the preview still succeeds and is remembered; TRASHED_ONE merely shows
// as "none" instead of "trashed".
TEST_F(ImportPreviewInProcess, AFailedTrashListIsIgnored) {
  FakeDaemon daemon(R"({"list":)" + secret_list({}) + R"(,"list_deleted":)" + kDaemonError + "}");
  const auto answer = preview(daemon, args_for(kFixture));
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(answer.json, expected_preview("none", "none", 0));
  EXPECT_TRUE(remembered(kFixture));
}

// The live list is required: its error becomes the reply, and the file stays unknown to later
// steps, which then answer import_not_previewed.
TEST_F(ImportPreviewInProcess, AFailedLiveListFailsAndRemembersNothing) {
  FakeDaemon daemon(R"({"list":)" + kDaemonError + "}");
  const auto answer = preview(daemon, args_for(kFixture));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json, R"({"code":"locked","kind":"daemon","message":"vault is locked"})");
  EXPECT_FALSE(remembered(kFixture));
  EXPECT_EQ(
      wenvara_ui_lib::import::require_previewed(services_, fs::canonical(kFixture).string())
          .error()
          .page_object(),
      R"({"code":"import_not_previewed","kind":"local","message":"preview this file before importing it"})");
}

TEST_F(ImportPreviewInProcess, OnePathHowEverItIsWritten) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "export.csv";
  std::ofstream(file) << "name,password\nA,1\n";
  fs::create_directories(dir.path() / "sub");
  fs::create_symlink(file, dir.path() / "link.csv");
  // The directory "sub" has to exist, since resolving ".." walks through it on disk.
  const std::string odd = (dir.path() / "sub" / ".." / "." / "export.csv").string();
  for (const std::string& path : {odd, (dir.path() / "link.csv").string()}) {
    // No trash list is scripted here, and the preview has to succeed without it.
    FakeDaemon daemon(R"({"list":)" + secret_list({}) + "}");
    const auto answer = preview(daemon, args_for(path));
    ASSERT_TRUE(answer.ok) << answer.json;
  }
  EXPECT_TRUE(remembered(file.string()));
  // One forget is enough after two previews under different spellings, which shows that both were
  // kept as a single entry under the canonical path.
  wenvara_ui_lib::import::forget(services_, fs::canonical(file).string());
  EXPECT_FALSE(remembered(file.string()));
}

TEST_F(ImportPreviewInProcess, ErrorsBeforeTheDaemonIsAsked) {
  wenvara_test::TempDir dir;
  const fs::path csv = dir.path() / "notes.csv";
  std::ofstream(csv) << "title,notes\nA,n\n";
  const fs::path encrypted = dir.path() / "enc.json";
  std::ofstream(encrypted) << R"({"encrypted":true,"items":[]})";
  const fs::path broken = dir.path() / "broken.json";
  std::ofstream(broken) << "{\"items\":[}";
  struct Case {
    std::string args;
    std::string error;
  };
  const std::string missing = (dir.path() / "missing").string();
  // The cases also pin the order of checks. A missing file with a nonsense format reports the
  // file, so opening comes before the format is judged. "AUTO" is unknown while "  auto " is
  // accepted, so spaces are trimmed but case counts; detection then fails on the title,notes
  // header. In the broken file, column 11 is the closing brace that follows the open bracket. A
  // directory opens but cannot be read, hence the different message.
  const Case cases[] = {
      {args_for(missing, R"("nonsense")"),
       R"({"code":"import_io","kind":"local","message":"cannot open the file: entity not found"})"},
      {args_for(csv.string(), R"("AUTO")"),
       R"({"code":"bad_argument","kind":"local","message":"unknown import format"})"},
      {args_for(csv.string(), R"("  auto ")"),
       R"({"code":"import_unknown_format","kind":"local","message":"unrecognized export format"})"},
      {args_for(encrypted.string()),
       R"({"code":"import_encrypted","kind":"local","message":"this Bitwarden export is encrypted; export again choosing the unencrypted JSON format"})"},
      {args_for(broken.string(), R"("bitwarden")"),
       R"({"code":"import_malformed","kind":"local","message":"malformed export: invalid JSON at line 1 column 11"})"},
      {args_for(dir.path().string(), R"("csv")"),
       R"({"code":"import_io","kind":"local","message":"cannot read the export file: is a directory"})"},
  };
  FakeDaemon daemon("{}");
  for (const Case& c : cases) {
    const auto answer = preview(daemon, c.args);
    EXPECT_FALSE(answer.ok) << c.args;
    EXPECT_EQ(answer.json, c.error) << c.args;
  }
  // One daemon serves all the cases, so a request made by any of them would show here.
  EXPECT_TRUE(daemon.requests().empty());
}

// Detection refuses this same title,notes file in the test above; naming the format, spaces and
// all, gets it read. The row has no password and becomes a secure_note, and its name A is in the
// live list, giving the one conflict.
TEST_F(ImportPreviewInProcess, AChosenFormatReadsWhatDetectionWouldNot) {
  wenvara_test::TempDir dir;
  const fs::path csv = dir.path() / "notes.csv";
  std::ofstream(csv) << "title,notes\nA,n\n";
  FakeDaemon daemon(R"({"list":)" + secret_list({"A"}) + "}");
  const auto answer = preview(daemon, args_for(csv.string(), R"(" chrome ")"));
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_NE(answer.json.find(R"("format_detected":"chrome_csv","source":"browser")"),
            std::string::npos);
  EXPECT_NE(
      answer.json.find(
          R"("counts":{"total":1,"conflicts":1,"unsupported":0,"by_kind":{"secure_note":1}})"),
      std::string::npos)
      << answer.json;
}

TEST_F(ImportPreviewInProcess, AReplyTooLargeForThePageIsRefused) {
  wenvara_test::TempDir dir;
  const fs::path csv = dir.path() / "long.csv";
  // One row whose URL of control characters, each written as six, alone
  // makes a reply past the limit: over 48 MiB for a file of 8 MiB.
  std::ofstream(csv) << "name,url,password\nA,https://" << std::string(8 << 20, '\x01') << ",p\n";
  FakeDaemon daemon(R"({"list":)" + secret_list({}) + "}");
  const auto answer = preview(daemon, args_for(csv.string()));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(
      answer.json,
      R"({"code":"import_too_large","kind":"local","message":"the export file is too large"})");
  // A refused preview must not count as one, or later steps would accept a file whose entries the
  // page never showed.
  EXPECT_FALSE(remembered(csv.string()));
}

TEST(ImportPreviewReply, SizeFromTheBatchCoversTheWrittenText) {
  using tovrik_import::ImportField;
  using tovrik_import::ImportItem;
  tovrik_import::ImportBatch batch;
  // Mixes characters whose written length can differ from their stored length (quote, backslash,
  // tab, control characters) with a two-byte letter and DEL. Fields with and without a label, and
  // a second item with a folder but no fields, cover both the null and the filled forms.
  batch.items.push_back(ImportItem{
      .name = "A",
      .title = "quote \" back \\ tab \t bell \x07 \xC3\xA9",
      .fields = {ImportField{.name = "otp", .kind = tovrik_proto::FieldKind::Totp},
                 ImportField{
                     .name = "pin", .label = "P\x01N", .kind = tovrik_proto::FieldKind::Password},
                 ImportField{.name = "url", .kind = tovrik_proto::FieldKind::Url, .url = 0}},
      .tags = {"a", "b"},
      .urls = {"https://x/\x7F"},
      .note = tovrik_proto::SecretString("n"),
      .kind = tovrik_proto::SecretKind::Login});
  batch.items.push_back(ImportItem{.name = "B", .folder = "F"});
  batch.skipped = {{"gone\n", tovrik_import::SkipReason::Archived}};
  const tovrik_proto::SeededSet<std::string> live = {"A"};
  // Must run before build_preview, which takes the batch by move. It is given the full tag, while
  // build_preview gets only the date.
  const std::size_t size =
      wenvara_ui_lib::import::reply_bytes(batch, live, {}, "imported-2024-01-01");
  const auto p = wenvara_ui_lib::import::build_preview(std::move(batch), live, {}, "2024-01-01");
  tovrik_proto::SecretString text;
  tovrik_proto::json::Writer w(text);
  wenvara_ui_lib::import::write_preview(w, p);
  // Each entry is counted with a comma, and a little is set aside for the counts.
  EXPECT_GE(size, text.size());
  // The upper bound keeps the estimate tight, so that a reply well within the limit is not counted
  // as too large.
  EXPECT_LE(size, text.size() + 300);
}

}  // namespace
