/*
 * Checks the log of fatal failures: the text of a line, the thread name in it, appending to the
 * file, and the terminate hook that writes it. Tests that touch the file use a temporary home and
 * read the log back from disk. A shared pattern splits each line into its parts. The death test
 * lets a child process die and then reads the log the child left behind.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <filesystem>
#include <regex>
#include <source_location>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/panic_log.hpp"
#include "temp_home.hpp"

namespace wenvara_ui_lib::core {
namespace {

namespace fs = std::filesystem;
using wenvara_test::read_text;
using wenvara_test::TempHome;
using wenvara_test::write_text;

TEST(PanicLog, LineFormat) {
  // Captured once and used for both the input and the expected text, so the test survives edits
  // that move this line.
  const std::source_location here = std::source_location::current();
  const std::string place = std::string(here.file_name()) + ":" + std::to_string(here.line()) +
                            ":" + std::to_string(here.column());
  EXPECT_EQ(panic_line("2024-05-01T10:00:00Z", "main", here, "boom"),
            "[2024-05-01T10:00:00Z] panic on thread 'main' at " + place + ": boom\n");
  // A message with line breaks is written unchanged.
  EXPECT_EQ(panic_line("2024-05-01T10:00:00.5Z", "<unnamed>", here, "a\nb\r\n"),
            "[2024-05-01T10:00:00.5Z] panic on thread '<unnamed>' at " + place + ": a\nb\r\n\n");
}

TEST(PanicLog, ThreadNames) {
  EXPECT_EQ(panic_thread_name(), "main");
  std::string unnamed;
  // On Linux a new thread inherits its creator's name, so an unnamed thread can't be told by an
  // empty name. The join makes the result safe to read.
  std::thread([&] { unnamed = panic_thread_name(); }).join();
  EXPECT_EQ(unnamed, "<unnamed>");
  std::string named;
  std::thread([&] {
    pthread_setname_np(pthread_self(), "ui-worker");
    named = panic_thread_name();
  }).join();
  EXPECT_EQ(named, "ui-worker");
}

// Groups are 1 fraction, 2 thread, 3 file, 4 line, 5 column, 6 message. A fraction may not end in
// zero: .5 matches, .50 does not. The message can't hold a line break, so only one-line messages
// fit.
const std::regex kLine(
    R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d*[1-9])?Z\] panic on thread '([^']*)' at ([^:]+):(\d+):(\d+): ([^\n]*)\n)");

TEST(PanicLog, AppendsLinesCreatingTheToolFolder) {
  TempHome home;
  // Must stop the test on a mismatch, or the calls below would write outside the temporary home.
  ASSERT_EQ(panic_log_path(), home.tool() / "ui-panic.log");
  const std::source_location first_at = std::source_location::current();
  record_panic_evidence("first", first_at);
  std::thread([] {
    pthread_setname_np(pthread_self(), "ctx-builder");
    // With no location passed, the default is the caller's, which is why the file name checked
    // below is this test's.
    record_panic_evidence("second");
  }).join();

  const std::string log = read_text(home.tool() / "ui-panic.log");
  std::smatch m;
  std::string rest = log;
  // match_continuous ties the match to the first character, so stray text before a line fails the
  // test.
  ASSERT_TRUE(std::regex_search(rest, m, kLine, std::regex_constants::match_continuous)) << log;
  EXPECT_EQ(m[2], "main");
  EXPECT_EQ(m[3], first_at.file_name());
  EXPECT_EQ(m[4], std::to_string(first_at.line()));
  EXPECT_EQ(m[6], "first");
  // The match refers to positions inside rest, so the checks on the first line must come before
  // this assignment.
  rest = m.suffix();
  ASSERT_TRUE(std::regex_search(rest, m, kLine, std::regex_constants::match_continuous)) << log;
  EXPECT_EQ(m[2], "ctx-builder");
  EXPECT_TRUE(std::string(m[3]).ends_with("panic_log_test.cpp")) << m[3];
  EXPECT_EQ(m[6], "second");
  EXPECT_EQ(m.suffix(), "");
}

TEST(PanicLog, UnwritableLogIsSkippedQuietly) {
  TempHome home;
  fs::create_directories(home.tool() / "ui-panic.log");  // a folder in its place
  record_panic_evidence("lost");
  EXPECT_TRUE(fs::is_directory(home.tool() / "ui-panic.log"));

  // HOME now names a regular file, so no folder can be made beneath it.
  wenvara_test::EnvGuard under_file("HOME", (home.root() / "plain-file").string());
  write_text(home.root() / "plain-file", "x");
  record_panic_evidence("lost too");
  EXPECT_EQ(read_text(home.root() / "plain-file"), "x");
}

// The hook records the failure, then hands over to the handler that was
// installed before it (the run time's report, which aborts).
TEST(PanicLogDeathTest, TerminateRecordsThenRunsThePreviousHandler) {
  struct Case {
    void (*fail)();
    const char* previous_report;
    const char* logged;
  };
  const Case cases[] = {
      {[] { throw std::runtime_error("disk on fire"); },
       "terminate called after throwing an instance of 'std::runtime_error'", "disk on fire"},
      {[] { throw 42; }, "terminate called after throwing an instance of 'int'",
       "<non-string panic payload>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    TempHome home;
    // The statement runs in a child process, so only its error output and the files it wrote can
    // be checked here.
    EXPECT_DEATH(
        {
          install_panic_evidence_hook();
          install_panic_evidence_hook();  // a second install must not call itself
          std::thread([fail = c.fail] {
            pthread_setname_np(pthread_self(), "doomed");
            // An exception that leaves a thread's function calls std::terminate, which starts the
            // hook.
            fail();
          }).join();
        },
        c.previous_report);
    const std::string log = read_text(home.tool() / "ui-panic.log");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(log, m, kLine)) << log;  // exactly one line
    EXPECT_EQ(m[2], "doomed");
    // A terminate handler isn't told where the throw happened, so the logged place is in the
    // hook's own source file.
    EXPECT_TRUE(std::string(m[3]).ends_with("panic_log.cpp")) << m[3];
    EXPECT_EQ(m[6], c.logged);
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::core
