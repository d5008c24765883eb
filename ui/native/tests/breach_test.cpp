// The breach check: its settings gate, the one request, the result's form and
// the remembered last result.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "breach/last_result.hpp"
#include "fake_daemon.hpp"
#include "temp_dir.hpp"
#include "tool_run.hpp"

namespace {

using tovrik_proto::ipc::BreachFinding;
using wenvara_test::FakeDaemon;
using wenvara_test::ToolRun;
using wenvara_ui_lib::breach::BreachSnapshot;
using wenvara_ui_lib::breach::LastResult;
using Counts = tovrik_proto::SeededMap<std::string, std::uint64_t>;

// Rows are name, field and count. A name can have several rows in one report, and merging reduces
// them to a single count per name.
TEST(BreachSnapshot, MergeRules) {
  struct Case {
    const char* what;
    Counts before;
    std::vector<BreachFinding> rows;
    Counts after;
  };
  // The highest count within one report wins, but it then replaces the stored one: 5 and 12 give
  // 12, while a stored 10 followed by a lone 3 gives 3. A name is removed when its rows are all
  // zero, so 0 and 2 keep it at 2. Names without rows keep their count.
  const Case cases[] = {
      {"highest count of a run", {}, {{"A", {}, 5}, {"A", "pin", 12}}, {{"A", 12}}},
      {"zero removes", {{"A", 10}}, {{"A", {}, 0}}, {}},
      {"all zero rows of a new name", {}, {{"A", {}, 0}, {"A", {}, 0}}, {}},
      {"lower count replaces, others stay",
       {{"A", 10}, {"B", 7}},
       {{"A", {}, 3}},
       {{"A", 3}, {"B", 7}}},
      {"one breached row is enough", {{"A", 10}}, {{"A", {}, 0}, {"A", "x", 2}}, {{"A", 2}}},
      {"no rows", {{"A", 1}}, {}, {{"A", 1}}},
  };
  for (const Case& c : cases) {
    // Starts with an old time so that the check below can see it move, which it must do even when
    // there are no rows.
    BreachSnapshot s{.checked_at = "old", .pwned = c.before};
    wenvara_ui_lib::breach::merge(s, c.rows, "new");
    EXPECT_EQ(s.pwned, c.after) << c.what;
    EXPECT_EQ(s.checked_at, "new") << c.what;
  }
}

// Clearing must bring back the default state, time included, and not just empty the counts.
TEST(BreachSnapshot, RecordAndClear) {
  LastResult last;
  EXPECT_EQ(last.snapshot(), BreachSnapshot{});
  const std::vector<BreachFinding> rows = {{"A", {}, 4}};
  last.record(rows, "t1");
  EXPECT_EQ(last.snapshot(), (BreachSnapshot{.checked_at = "t1", .pwned = {{"A", 4}}}));
  last.clear();
  EXPECT_EQ(last.snapshot(), BreachSnapshot{});
}

// The rows differ in form on purpose of the test below: the first has no field and its keys in
// another order, the third has a null field. The command's answer must bring them to one form,
// with field null in both and name first.
const std::string kReport =
    R"({"result":{"kind":"breach_report","results":[{"pwned_count":12,"name":"A"},)"
    R"({"name":"A","field":"pin","pwned_count":5},{"name":"B","field":null,"pwned_count":0}],"failed":1}})";
// Holds the final newline because it is compared with the tool's whole output. The arrow is the
// character itself, not a JSON escape.
const std::string kDisabled =
    "{\"code\":\"breach_check_disabled\",\"kind\":\"local\",\"message\":\"breach checking is "
    "turned off (Settings \u2192 Security)\"}\n";
// RFC 3339 in UTC, fraction only when not zero.
const std::regex kTimestamp(R"re("\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d*[1-9])?Z")re");

// Runs the commands through the tool as a separate process, with the temporary folder as its home.
// Settings therefore reach it through config.json, and results come back as output text and an
// exit code.
class BreachInvoke : public ::testing::Test {
 protected:
  // Each call is a new process: settings on disk carry over to the next call, the remembered
  // result does not.
  ToolRun invoke(const FakeDaemon& daemon, std::vector<std::string> args) const {
    return wenvara_test::run_invoke(
        std::move(args), wenvara_test::tool_environment(dir_.path(), daemon.socket_path()));
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the tool starts. A second call replaces the first text.
  void write_config(const std::string& text) const {
    std::ofstream(dir_.path() / "config.json") << text;
  }

  wenvara_test::TempDir dir_;
};

// A missing, unreadable or switched-off setting: no connection is made.
TEST_F(BreachInvoke, OffUnlessTurnedOn) {
  FakeDaemon daemon(R"({"breach_check":[)" + kReport + "]}");
  // The empty entry stands for no file at all and must stay first, since later entries leave a
  // config.json behind. The number 1 does not count as true, and broken JSON counts as off.
  for (const char* config :
       {"", R"({"breach_check_enabled":false})", R"({"breach_check_enabled":1})", "{not json"}) {
    if (*config != '\0') write_config(config);
    const ToolRun run = invoke(daemon, {"breach_check"});
    EXPECT_EQ(run.exit_code, 1) << config;
    EXPECT_EQ(run.out, kDisabled) << config;
  }
  // Covers all four runs, as they share one daemon.
  EXPECT_TRUE(daemon.requests().empty());
}

TEST_F(BreachInvoke, CheckSendsNamesAsGiven) {
  write_config(R"({"breach_check_enabled":true})");
  // One scripted reply serves all four checks below, each of which expects the full report.
  FakeDaemon daemon(R"({"breach_check":[)" + kReport + "]}");
  struct Case {
    const char* args;
    const char* request;
  };
  // Leaving names out and giving null both send null. An empty list stays an empty list, so the
  // daemon can tell it from null.
  const Case cases[] = {
      {"{}", R"({"method":"breach_check","names":null,"role":"ui"})"},
      {R"({"names":null})", R"({"method":"breach_check","names":null,"role":"ui"})"},
      {R"({"names":[]})", R"({"method":"breach_check","names":[],"role":"ui"})"},
      {R"({"names":["A","B"]})", R"({"method":"breach_check","names":["A","B"],"role":"ui"})"},
  };
  std::vector<std::string> requests;
  for (const Case& c : cases) {
    const ToolRun run = invoke(daemon, {"breach_check", c.args});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // Stops just before the value of checked_at, the one part that changes from run to run.
    const std::string head =
        R"({"results":[{"name":"A","field":null,"pwned_count":12},{"name":"A","field":"pin","pwned_count":5},)"
        R"({"name":"B","field":null,"pwned_count":0}],"failed":1,"checked_at":)";
    // Has to end the test on a mismatch: with output shorter than head, the substr below would
    // throw.
    ASSERT_TRUE(run.out.starts_with(head)) << run.out;
    // What follows head is the quoted time and then a brace and a newline, hence the 2 taken off.
    // The quotes stay in, and the pattern expects them.
    const std::string stamp = run.out.substr(head.size(), run.out.size() - head.size() - 2);
    EXPECT_TRUE(std::regex_match(stamp, kTimestamp)) << stamp;
    EXPECT_TRUE(run.out.ends_with("}\n"));
    requests.push_back(c.request);
  }
  // Compared before the malformed call below, so the list holds the four good requests in order.
  EXPECT_EQ(sent(daemon), requests);

  const ToolRun bad = invoke(daemon, {"breach_check", R"({"names":"A"})"});
  EXPECT_EQ(bad.out,
            "\"invalid args `names` for command `breach_check`: invalid type: string \\\"A\\\", "
            "expected a sequence\"\n");
}

// A failed check leaves the snapshot alone; the last result survives only in
// the process, and turning the check off forgets it.
TEST_F(BreachInvoke, SnapshotAcrossASequence) {
  write_config(R"({"breach_check_enabled":true})");
  // Three replies, used in order by the three checks: a report, a daemon error and a reply of the
  // wrong kind.
  FakeDaemon daemon(R"({"breach_check":[)" + kReport +
                    R"(,{"error":{"code":"locked","message":"vault is locked"}},)" +
                    R"({"result":{"kind":"ok","detail":"x"}}]})");
  // The "--" separators put nine commands into one process, which lets them share the remembered
  // result. Each prints one line, so command n is lines[n], counting from 0.
  const ToolRun run = invoke(daemon, {"breach_last",
                                      "{}",
                                      "--",
                                      "breach_check",
                                      "{}",
                                      "--",
                                      "breach_check",
                                      "{}",
                                      "--",
                                      "breach_check",
                                      "{}",
                                      "--",
                                      "breach_last",
                                      "{}",
                                      "--",
                                      "set_breach_check_enabled",
                                      R"({"value":false})",
                                      "--",
                                      "breach_last",
                                      "{}",
                                      "--",
                                      "set_breach_check_enabled",
                                      R"({"value":true})",
                                      "--",
                                      "breach_last",
                                      "{}"});
  // Zero although the third and fourth commands fail, so their errors have to be checked by their
  // lines.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines;
  // Takes text up to each newline; a last piece without one would be dropped and show up in the
  // count below.
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(run.out.substr(start, end - start));
  ASSERT_EQ(lines.size(), 9u) << run.out;
  const std::string empty = R"({"checked_at":null,"pwned":{}})";
  EXPECT_EQ(lines[0], empty);
  EXPECT_EQ(lines[2], R"({"code":"locked","kind":"daemon","message":"vault is locked"})");
  EXPECT_EQ(
      lines[3],
      R"({"code":"unexpected_response","kind":"unexpected_response","message":"daemon returned an unexpected response"})");
  // The snapshot holds the first check: its time and A's highest count.
  const std::string checked_at =
      lines[1].substr(lines[1].rfind(":\"") + 1, lines[1].size() - lines[1].rfind(":\"") - 2);
  // checked_at is cut from the first check's line at its last colon and quote. For a line ending
  // in :"T"} the cut skips the colon and drops the brace, leaving "T" with its quotes. B is absent
  // because its count was 0.
  EXPECT_EQ(lines[4], R"({"checked_at":)" + checked_at + R"(,"pwned":{"A":12}})");
  EXPECT_EQ(lines[5], "null");
  EXPECT_EQ(lines[6], empty);
  EXPECT_EQ(lines[7], "null");
  // Turning the check on again does not bring the forgotten result back.
  EXPECT_EQ(lines[8], empty);
}

}  // namespace
