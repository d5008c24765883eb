// The tool commands end to end: wenvara-invoke with stand-in `tovrik`,
// `systemctl` and `pkill` programs on a private PATH that record their
// arguments, so each test sees the exact argument vectors and failure texts.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.hpp"
#include "temp_home.hpp"
#include "tool_run.hpp"

namespace {

namespace fs = std::filesystem;
using wenvara_test::read_text;
using wenvara_test::ToolRun;
using wenvara_test::write_text;

class AgentsInvoke : public ::testing::Test {
 protected:
  fs::path bin() const { return dir_.path() / "bin"; }
  fs::path calls() const { return dir_.path() / "calls"; }

  // A stand-in program: logs "name args…" to the calls file, then runs
  // `body` (shell built-ins only; PATH holds nothing else).
  void program(const std::string& name, const std::string& body) const {
    const fs::path p = bin() / name;
    // `$*` joins the arguments with spaces, so the log shows their order but not where one ends
    // and the next begins. Lines are appended: calls from several runs add up until a test removes
    // the file.
    write_text(p, "#!/bin/sh\nprintf '%s\\n' \"" + name + " $*\" >> '" + calls().string() + "'\n" +
                      body + "\n");
    ::chmod(p.c_str(), 0755);
  }

  ToolRun invoke(std::vector<std::string> args) const {
    // The PATH folder must exist even for a test that wrote no program.
    fs::create_directories(bin());
    return wenvara_test::run_invoke(
        std::move(args), wenvara_test::tool_environment(
                             dir_.path(), dir_.path() / "no.sock",
                             {"PATH=" + bin().string(), "LOCALAPPDATA=", "ProgramFiles="}));
  }
  // Fails only as the page sees it: exit 1 and the error object.
  void expect_error(const ToolRun& run, const std::string& kind, const std::string& code,
                    const std::string& message) const {
    EXPECT_EQ(run.exit_code, 1) << run.err;
    // `message` goes in unescaped, so callers pass it as finished JSON text with its own quotes.
    EXPECT_EQ(run.out,
              R"({"code":")" + code + R"(","kind":")" + kind + R"(","message":)" + message + "}\n");
  }
  std::string recorded() const { return fs::exists(calls()) ? read_text(calls()) : ""; }

  wenvara_test::TempDir dir_;
};

const std::string kToolMissing =
    "\"the `tovrik` command could not be found \u2014 reinstall Wenvara\"";

TEST_F(AgentsInvoke, InstallCommandsPassTheirExactArguments) {
  program("tovrik", "exit 0");
  struct Case {
    std::vector<std::string> args;
    std::string call;
  };
  const std::vector<Case> cases = {
      {{"wire_agent", R"({"client":"windsurf"})"}, "tovrik install --client windsurf --no-rules\n"},
      {{"wire_claude"}, "tovrik install --claude-only\n"},
      {{"start_service"}, "tovrik install --service-only\n"},
  };
  std::string expected;
  for (const Case& c : cases) {
    const ToolRun run = invoke(c.args);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "null\n");
    expected += c.call;
  }
  // One comparison at the end covers the number and the order of the calls as well as their text.
  EXPECT_EQ(recorded(), expected);
}

TEST_F(AgentsInvoke, WireAgentRefusesUnknownClientsWithoutStartingTheTool) {
  program("tovrik", "exit 0");
  // The match is exact: `Cursor` differs from the known id `cursor` only in its first letter, and
  // `claude` has its own command instead of an id here.
  for (const std::string client : {"Cursor", "", "claude"}) {
    expect_error(invoke({"wire_agent", R"({"client":")" + client + "\"}"}), "daemon",
                 "unknown_client",
                 "\"`" + client + "` is not an agent Wenvara knows how to wire\"");
  }
  // A working tool is in place, so a missing log shows that the refusal comes before any start.
  EXPECT_EQ(recorded(), "");
}

TEST_F(AgentsInvoke, ToolFailuresCarryTheCommandsCode) {
  // Without a tool.
  expect_error(invoke({"wire_claude"}), "daemon", "wire_claude_failed", kToolMissing);
  // A directory named like the tool does not count.
  fs::create_directories(bin() / "tovrik");
  expect_error(invoke({"start_service"}), "daemon", "start_service_failed", kToolMissing);
  fs::remove(bin() / "tovrik");

  // The last non-blank line is reported: the blank lines after it are passed over and its own `\r`
  // goes, but its spaces stay. The text on standard output plays no part.
  program("tovrik", "printf 'warming up\\r\\n  no keychain  \\r\\n\\r\\n' >&2; echo out; exit 3");
  expect_error(invoke({"wire_agent", R"({"client":"codex"})"}), "daemon", "wire_agent_failed",
               "\"  no keychain  \"");
  // Standard output does not stand in for the reason; with nothing on standard error the fixed
  // text is used.
  program("tovrik", "echo only stdout; exit 1");
  expect_error(invoke({"start_service"}), "daemon", "start_service_failed",
               "\"the command failed\"");
  // The exit code decides: noise on standard error with exit 0 is still a success.
  program("tovrik", "echo 'noise' >&2; exit 0");
  EXPECT_EQ(invoke({"wire_claude"}).out, "null\n");

  // Found but not startable: a file we may not execute.
  write_text(bin() / "tovrik", "not a program");
  ::chmod((bin() / "tovrik").c_str(), 0644);
  // The lookup accepts the file by its presence and the start then fails, so the message names the
  // full path. With no execute bit set at all, this holds for root too.
  expect_error(invoke({"wire_claude"}), "daemon", "wire_claude_failed",
               "\"running " + (bin() / "tovrik").string() + ": Permission denied\"");
}

TEST_F(AgentsInvoke, AgentStatusProbesEachAgentInOrder) {
  // Without a tool the answer is an empty list, not an error.
  EXPECT_EQ(invoke({"agent_status"}).out, "[]\n");

  // The tool is called as `doctor --client codex`, so `$3` is the id; exit 0 is read as wired and
  // exit 1 as not wired.
  program("tovrik", R"(if [ "$3" = codex ]; then exit 0; fi; exit 1)");
  const ToolRun run = invoke({"agent_status"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, R"([{"id":"cursor","label":"Cursor","wired":false},)"
                     R"({"id":"codex","label":"Codex","wired":true},)"
                     R"({"id":"windsurf","label":"Windsurf","wired":false},)"
                     R"({"id":"gemini","label":"Gemini CLI","wired":false}])"
                     "\n");
  // The log holds one probe per agent in the order of the answer; the first run left no line
  // because no program existed yet.
  EXPECT_EQ(recorded(),
            "tovrik doctor --client cursor\ntovrik doctor --client codex\n"
            "tovrik doctor --client windsurf\ntovrik doctor --client gemini\n");
}

TEST_F(AgentsInvoke, DoctorReadsTheReportInBothForms) {
  struct Case {
    const char* what;
    std::string script;
    int exit_code;
    std::string out;
  };
  // A report that parses wins over the tool's exit code, so exit 4 still answers 0. Unknown keys
  // such as `extra` are dropped, a missing `detail` or `remediation` becomes null, and a check
  // given as an array is read by position. `{"checks":[]}` is 13 characters long, so after one
  // space the second value starts at column 15. The repeated `name` is reported at column 37, the
  // closing brace of its object.
  const std::vector<Case> cases = {
      {"report object, extra keys, non-zero exit",
       R"(printf '{"version":2,"checks":[{"name":"a","status":"pass","extra":[1]},)"
       R"({"name":"b","status":"warn","detail":"d","remediation":"r"}]}\n'; exit 4)",
       0,
       R"([{"name":"a","status":"pass","detail":null,"remediation":null},)"
       R"({"name":"b","status":"warn","detail":"d","remediation":"r"}])"},
      {"bare array, a check as an array", R"(printf '[["a","fail"],{"name":"b","status":"x"}]')", 0,
       R"([{"name":"a","status":"fail","detail":null,"remediation":null},)"
       R"({"name":"b","status":"x","detail":null,"remediation":null}])"},
      {"empty checks", R"(printf '{"checks":[]}')", 0, "[]"},
      {"nothing on stdout, two lines on stderr", R"(printf 'one\ntwo\r\n' >&2; exit 1)", 1,
       R"({"code":"doctor_failed","kind":"daemon","message":"`tovrik doctor` produced no output: one\ntwo\r\n"})"},
      {"nothing at all", "exit 0", 1,
       R"({"code":"doctor_failed","kind":"daemon","message":"`tovrik doctor` produced no output: "})"},
      {"a second value", R"(printf '{"checks":[]} []')", 1,
       R"({"code":"doctor_parse","kind":"daemon","message":"could not read the health report: trailing characters at line 1 column 15"})"},
      {"white space only", R"(printf ' \n')", 1,
       R"({"code":"doctor_parse","kind":"daemon","message":"could not read the health report: EOF while parsing a value at line 2 column 0"})"},
      {"a check without status", R"(printf '{"checks":[{"name":"a"}]}')", 1,
       R"({"code":"doctor_parse","kind":"daemon","message":"could not read the health report: invalid type: map, expected a sequence at line 1 column 1"})"},
      {"a repeated key", R"(printf '[{"name":"a","status":"p","name":"b"}]')", 1,
       R"({"code":"doctor_parse","kind":"daemon","message":"could not read the health report: duplicate field `name` at line 1 column 37"})"},
  };
  for (const Case& c : cases) {
    program("tovrik", c.script);
    const ToolRun run = invoke({"run_doctor"});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(run.out, c.out + "\n") << c.what;
  }
  EXPECT_NE(recorded().find("tovrik doctor --json\n"), std::string::npos);
}

TEST_F(AgentsInvoke, RestartStartsTheUnitAndFallsBackToTheTool) {
  const std::string uid = std::to_string(::getuid());
  // With systemctl present a restart opens with these two lines: a stop, then a kill limited to
  // the exact process name and this user's id.
  const std::string stop_and_kill =
      "systemctl --user stop tovrikd.service\npkill -KILL -x -u " + uid + " tovrikd\n";
  program("pkill", "exit 1");  // no daemon to kill: the sequence goes on

  // The unit starts: the tool is not even looked for.
  program("systemctl", "exit 0");
  // No `tovrik` exists yet, so success here can only come from the unit.
  EXPECT_EQ(invoke({"restart_daemon"}).out, "null\n");
  EXPECT_EQ(recorded(), stop_and_kill + "systemctl --user start tovrikd.service\n");
  fs::remove(calls());

  // The unit fails, no tool.
  program("systemctl", "exit 5");
  expect_error(invoke({"restart_daemon"}), "daemon", "restart_failed", kToolMissing);

  // The unit fails, the tool fails silently.
  program("tovrik", "exit 2");
  expect_error(invoke({"restart_daemon"}), "daemon", "restart_failed",
               "\"could not start the daemon\"");
  // The unit fails, the tool installs the service.
  program("tovrik", "exit 0");
  // Drops the lines of the two failed restarts, so the comparison below sees one run.
  fs::remove(calls());
  EXPECT_EQ(invoke({"restart_daemon"}).out, "null\n");
  // Exit 5 answered the stop call as well, yet the kill and the start still followed.
  EXPECT_EQ(
      recorded(),
      stop_and_kill + "systemctl --user start tovrikd.service\ntovrik install --service-only\n");

  // No systemctl at all: the start step cannot run and the tool is not tried.
  fs::remove(bin() / "systemctl");
  fs::remove(calls());
  expect_error(invoke({"restart_daemon"}), "daemon", "restart_failed",
               "\"spawn systemctl: No such file or directory\"");
  // The stop could not run either and left no line, but the kill did. The working `tovrik` from
  // the step before is still there, so its absence from the log shows that it was not tried.
  EXPECT_EQ(recorded(), "pkill -KILL -x -u " + uid + " tovrikd\n");
}

}  // namespace
