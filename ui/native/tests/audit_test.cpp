// The audit log page and its export: the spreadsheet-safe CSV, the pretty
// JSON, the page cap, the late format check, and a file replaced whole or
// not at all.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audit/csv.hpp"
#include "audit/replace_file.hpp"
#include "command_invoke.hpp"
#include "fake_daemon.hpp"
#include "temp_dir.hpp"
#include "tool_run.hpp"

namespace {

namespace fs = std::filesystem;
using wenvara_test::FakeDaemon;
using wenvara_ui_lib::audit::guard_cell;

// Every text an agent controls, with what a spreadsheet would act on.
constexpr const char* kFullEntry =
    R"({"ts":"2026-01-02T03:04:05Z","tool":"reveal","secret_name":"=1+\"x\"",)"
    R"("destination":{"kind":"command_placeholder"},"actor":"-agent, two","outcome":"say \"hi\"",)"
    R"("peer_pid":42,"peer_exe_path":"/opt/a,b/tool","peer_exe_sha256":"abc"})";
// The three peer fields are left out, not null: the JSON export omits them, while the CSV still
// writes their blank cells.
constexpr const char* kBareEntry =
    R"({"ts":"t2","tool":"list","secret_name":null,"destination":null,"actor":"ui","outcome":"ok"})";

// The guard comes before the quoting: `=1+"x"` gets a leading apostrophe, then its quotes are
// doubled and the whole cell is quoted. The destination object shrinks to its `kind`, and a null
// or missing field is a blank cell.
const std::string kCsv =
    "timestamp,tool,secret_name,destination,actor,outcome,peer_pid,peer_exe_path,peer_exe_sha256\n"
    "2026-01-02T03:04:05Z,reveal,\"'=1+\"\"x\"\"\",command_placeholder,\"'-agent, "
    "two\",\"say \"\"hi\"\"\",42,\"/opt/a,b/tool\",abc\n"
    "t2,list,,,ui,ok,,,\n";

// The JSON export keeps the texts as they are, without the apostrophe, and ends without a newline.
const std::string kJson = R"([
  {
    "ts": "2026-01-02T03:04:05Z",
    "tool": "reveal",
    "secret_name": "=1+\"x\"",
    "destination": {
      "kind": "command_placeholder"
    },
    "actor": "-agent, two",
    "outcome": "say \"hi\"",
    "peer_pid": 42,
    "peer_exe_path": "/opt/a,b/tool",
    "peer_exe_sha256": "abc"
  },
  {
    "ts": "t2",
    "tool": "list",
    "secret_name": null,
    "destination": null,
    "actor": "ui",
    "outcome": "ok"
  }
])";

std::string audit_reply(std::string_view entries) {
  return R"({"audit":[{"result":{"kind":"audit","entries":[)" + std::string(entries) + "]}}]}";
}
const std::string kTwoEntries = audit_reply(std::string(kFullEntry) + "," + kBareEntry);

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Only the first character decides on the apostrophe, so `a=b` stays as it is. A comma, quote,
// newline or carriage return calls for quotes, with the apostrophe inside them; a tab alone does
// not, so `\tx` is guarded but not quoted.
TEST(AuditCsv, CellGuard) {
  struct Case {
    std::string_view cell;
    std::string_view written;
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a=b", "a=b"},
      {"=1+2", "'=1+2"},
      {"+1", "'+1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {"-a,b", "\"'-a,b\""},
      {"a\"b", "\"a\"\"b\""},
      {"later, comma", "\"later, comma\""},
      {"two\nlines", "\"two\nlines\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(guard_cell(c.cell), c.written) << c.cell;
}

TEST(AuditCsv, NoEntriesIsTheHeaderAlone) {
  EXPECT_EQ(wenvara_ui_lib::audit::audit_to_csv({}),
            "timestamp,tool,secret_name,destination,actor,outcome,peer_pid,peer_exe_path,"
            "peer_exe_sha256\n");
}

class AuditCommands : public ::testing::Test {
 protected:
  // Only the socket path is handed over, so the daemon must still be running when a command is
  // sent.
  void use(const FakeDaemon& daemon) {
    services_.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon.socket_path());
  }
  wenvara_test::Answer run(std::string command, const std::string& args) {
    return wenvara_test::invoke(services_, std::move(command), args);
  }
  // Both texts are pasted into the JSON unescaped, so a format with special characters must come
  // already escaped.
  static std::string export_args(std::string_view format, const fs::path& dest,
                                 std::uint32_t limit = 10'000) {
    return R"({"format":")" + std::string(format) + R"(","dest":")" + dest.string() +
           R"(","limit":)" + std::to_string(limit) + "}";
  }

  wenvara_test::TempDir dir_;
  wenvara_ui_lib::core::Services services_;
};

TEST_F(AuditCommands, LogPagesAsTheDaemonGivesThem) {
  FakeDaemon daemon(kTwoEntries);
  use(daemon);
  // A missing and a null offset both mean 0, and a limit of 5000 is cut to 1000.
  for (const char* args :
       {R"({"limit":5})", R"({"limit":5,"offset":null})", R"({"limit":5000,"offset":100})"}) {
    const auto answer = run("audit_log", args);
    ASSERT_TRUE(answer.ok) << answer.json;
    // Key order and nulls come back exactly as the daemon sent them, and the absent peer fields
    // are not added.
    EXPECT_EQ(answer.json, "[" + std::string(kFullEntry) + "," + kBareEntry + "]");
  }
  EXPECT_EQ(sent(daemon), (std::vector<std::string>{
                              R"({"method":"audit","limit":5,"offset":0})",
                              R"({"method":"audit","limit":5,"offset":0})",
                              R"({"method":"audit","limit":1000,"offset":100})",
                          }));
}

// Ten thousand asked for, at most one page of 1000 read.
TEST_F(AuditCommands, ExportsTheExactTexts) {
  FakeDaemon daemon(kTwoEntries);
  use(daemon);
  struct Case {
    std::string_view format;
    const std::string& text;
  };
  for (const Case& c : {Case{"csv", kCsv}, Case{"json", kJson}}) {
    const fs::path dest = dir_.path() / ("activity." + std::string(c.format));
    const auto answer = run("export_audit", export_args(c.format, dest));
    ASSERT_TRUE(answer.ok) << answer.json;
    EXPECT_EQ(answer.json, "2");
    EXPECT_EQ(read_all(dest), c.text);
  }
  EXPECT_EQ(sent(daemon),
            std::vector<std::string>(2, R"({"method":"audit","limit":1000,"offset":0})"));
}

TEST_F(AuditCommands, ExportsNoEntries) {
  FakeDaemon daemon(audit_reply(""));
  use(daemon);
  const fs::path csv = dir_.path() / "a.csv";
  const fs::path json = dir_.path() / "a.json";
  EXPECT_EQ(run("export_audit", export_args("csv", csv)).json, "0");
  EXPECT_EQ(run("export_audit", export_args("json", json)).json, "0");
  // Both files are still created: the CSV with its header line, the JSON as a bare `[]`.
  EXPECT_EQ(read_all(csv), wenvara_ui_lib::audit::audit_to_csv({}));
  EXPECT_EQ(read_all(json), "[]");
}

// The format is looked at only once the daemon answered.
TEST_F(AuditCommands, TheFormatIsCheckedLate) {
  const fs::path dest = dir_.path() / "out";
  // Nothing listens at this path, so the daemon error comes back even though `xml` is no valid
  // format either.
  services_.daemon = wenvara_ui_lib::ipc::Endpoint::at(dir_.path() / "no.sock");
  auto answer = run("export_audit", export_args("xml", dest));
  EXPECT_NE(answer.json.find(R"("code":"daemon_unreachable")"), std::string::npos) << answer.json;

  FakeDaemon daemon(kTwoEntries);
  use(daemon);
  struct Case {
    std::string format;  // as JSON text
    std::string message;
  };
  // Formats are case-sensitive. In the second row the format is `a"b\` once decoded; the message
  // shows it quoted and escaped, and the JSON answer then escapes that text again, which gives the
  // long run of backslashes.
  const Case cases[] = {
      {"CSV", R"(unknown export format \"CSV\" (expected csv or json))"},
      {R"(a\"b\\)", R"(unknown export format \"a\\\"b\\\\\" (expected csv or json))"},
  };
  for (const Case& c : cases) {
    answer = run("export_audit", export_args(c.format, dest));
    EXPECT_EQ(answer.json,
              R"({"code":"bad_argument","kind":"local","message":")" + c.message + R"("})");
  }
  EXPECT_FALSE(fs::exists(dest));
}

TEST_F(AuditCommands, ReplacesTheFileTheLinkNamesAndKeepsItsMode) {
  FakeDaemon daemon(kTwoEntries);
  use(daemon);
  const fs::path target = dir_.path() / "target.csv";
  std::ofstream(target) << "old";
  // Mode 0600 differs from what a new file gets under the common umask 022, so a replacement with
  // a default mode would show.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path link = dir_.path() / "link.csv";
  fs::create_symlink(target, link);

  ASSERT_EQ(run("export_audit", export_args("csv", link)).json, "2");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_all(target), kCsv);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // A new file gets the usual mode, and nothing else is left in the folder.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  const fs::path fresh = dir_.path() / "fresh.csv";
  ASSERT_EQ(run("export_audit", export_args("csv", fresh)).json, "2");
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
  // Target, link and the fresh file make three; a temporary left behind would be a fourth.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3);
}

// A link is followed as opening it would follow it, also a relative one into
// another folder; a link to a folder or to nothing is not written through.
TEST_F(AuditCommands, ALinkLeadsOnlyToAnExistingFile) {
  FakeDaemon daemon(kTwoEntries);
  use(daemon);
  fs::create_directory(dir_.path() / "links");
  fs::create_directory(dir_.path() / "files");
  const fs::path target = dir_.path() / "files" / "target.csv";
  std::ofstream(target) << "old";
  const fs::path relative = dir_.path() / "links" / "relative.csv";
  // The relative text counts from the link's own folder, `links`, not from the working directory.
  fs::create_symlink("../files/target.csv", relative);
  ASSERT_EQ(run("export_audit", export_args("csv", relative)).json, "2");
  EXPECT_TRUE(fs::is_symlink(relative));
  EXPECT_EQ(read_all(target), kCsv);

  const fs::path to_folder = dir_.path() / "links" / "folder.csv";
  fs::create_symlink(dir_.path() / "files", to_folder);
  // The message names the path the caller gave, not the folder behind the link.
  EXPECT_EQ(run("export_audit", export_args("csv", to_folder)).json,
            R"({"code":"io_error","kind":"local","message":"writing )" + to_folder.string() +
                ": Is a directory (os error 21)\"}");
  const fs::path dangling = dir_.path() / "links" / "dangling.csv";
  fs::create_symlink(dir_.path() / "files" / "missing.csv", dangling);
  EXPECT_EQ(run("export_audit", export_args("csv", dangling)).json,
            R"({"code":"io_error","kind":"local","message":"writing )" + dangling.string() +
                ": No such file or directory (os error 2)\"}");

  // Still only `target.csv`: the dangling link did not create `missing.csv`, and no temporary
  // stayed behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "files"), fs::directory_iterator()),
            1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "links"), fs::directory_iterator()),
            3);
}

// Under any umask the new file is the owner's alone until it is complete,
// and then gets its final mode: 0666 minus the umask for a new file, the old
// mode for a replaced one.
TEST_F(AuditCommands, TheFileIsPrivateUntilItGetsItsFinalMode) {
  // The umask belongs to the whole process, so the guard puts it back even when an ASSERT returns
  // early. At 0 it masks nothing, so the 0600 below must come from the creating call itself.
  struct UmaskGuard {
    mode_t saved = ::umask(0);
    ~UmaskGuard() { ::umask(saved); }
  } const guard;
  auto created = wenvara_ui_lib::audit::create_private_temporary(dir_.path() / "a.csv");
  ASSERT_TRUE(created) << created.error();
  struct stat st {};
  ASSERT_EQ(::fstat(created->fd.get(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600U);
  // Close-on-exec keeps the half-written file out of programs started meanwhile.
  EXPECT_NE(::fcntl(created->fd.get(), F_GETFD) & FD_CLOEXEC, 0);
  fs::remove(created->path);

  FakeDaemon daemon(audit_reply(""));
  use(daemon);
  struct Case {
    mode_t umask;
    std::optional<mode_t> existing;
    mode_t expected;
  };
  // An existing mode ignores the umask: 0664 stays 0664 under 077, where a new file gets 0600.
  const Case cases[] = {
      {0, std::nullopt, 0666}, {022, std::nullopt, 0644}, {077, std::nullopt, 0600},
      {0, 0640, 0640},         {077, 0664, 0664},
  };
  // Numbers the files so that no row finds the file of an earlier one and takes over its mode.
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dest = dir_.path() / ("out" + std::to_string(n++) + ".csv");
    if (c.existing) {
      std::ofstream(dest) << "old";
      ASSERT_EQ(::chmod(dest.c_str(), *c.existing), 0);
    }
    ::umask(c.umask);
    // Only the export runs under the row's umask; it goes back to 0 before the checks, so the next
    // row's setup starts the same.
    const auto answer = run("export_audit", export_args("csv", dest));
    ::umask(0);
    ASSERT_EQ(answer.json, "0") << dest;
    ASSERT_EQ(::stat(dest.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << dest;
  }
}

TEST_F(AuditCommands, ADirectoryIsNotWritten) {
  FakeDaemon daemon(kTwoEntries);
  use(daemon);
  const fs::path folder = dir_.path() / "folder";
  fs::create_directory(folder);
  EXPECT_EQ(run("export_audit", export_args("csv", folder)).json,
            R"({"code":"io_error","kind":"local","message":"writing )" + folder.string() +
                ": Is a directory (os error 21)\"}");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
}

// The tool runs in a child under a file-size limit smaller than the export:
// the write fails, and the file that was there stays whole.
TEST_F(AuditCommands, AFailedWriteKeepsTheOldFile) {
  FakeDaemon daemon(kTwoEntries);
  const fs::path dest = dir_.path() / "activity.csv";
  std::ofstream(dest) << "the previous export";

  // Arguments and environment are built before the fork, so that the child has nothing left to
  // allocate and only makes system calls until the exec.
  std::vector<std::string> args = {WENVARA_INVOKE_PATH, "export_audit", export_args("csv", dest)};
  std::vector<std::string> env = wenvara_test::tool_environment(dir_.path(), daemon.socket_path());
  // `execve` wants null-terminated arrays of pointers. These point into `args` and `env`, which
  // must not change from here on.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The CSV header alone takes 92 bytes, so the first entry crosses the limit of 100. The limit
    // and the ignored signal both survive the exec. The limit does not apply to a pipe, so the
    // error text still gets through.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    ::dup2(out[1], STDOUT_FILENO);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string printed;
  char buffer[512];
  // The parent has closed its own write end, so the loop ends once the child's is closed too.
  // Reading to the end before waiting keeps a child with much output from blocking on a full pipe.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    printed.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);

  // Exit 1 is the tool's own failure answer; a failed exec would give 127.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(printed, R"({"code":"io_error","kind":"local","message":"writing )" + dest.string() +
                         ": File too large (os error 27)\"}\n");
  EXPECT_EQ(read_all(dest), "the previous export");
  // The old export is the only entry, so no partly written temporary is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

}  // namespace
