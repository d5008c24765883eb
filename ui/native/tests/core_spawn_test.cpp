// Starting helper programs: the PATH lookup and the bounded wait.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/child_process.hpp"
#include "core/spawn.hpp"
#include "temp_dir.hpp"
#include "temp_home.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using wenvara_ui_lib::core::find_in_path;
using wenvara_ui_lib::core::LaunchOutcome;
using wenvara_ui_lib::core::spawn_and_wait;
using State = LaunchOutcome::State;

void write_script(const fs::path& p, std::string_view body, bool executable = true) {
  wenvara_test::write_text(p, std::string("#!/bin/sh\n") + std::string(body) + "\n");
  fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read);
}

TEST(FindOnPath, TakesTheFirstExecutableFileOnAbsoluteEntries) {
  wenvara_test::TempDir dir;
  const fs::path a = dir.path() / "a";
  const fs::path b = dir.path() / "b";
  const fs::path c = dir.path() / "c";
  write_script(a / "tool", "", false);  // not executable
  fs::create_directories(b / "tool");   // a directory
  write_script(c / "tool", "");
  write_script(dir.path() / "rel" / "tool", "");

  struct Case {
    const char* name;
    std::string search;
    std::optional<fs::path> want;
  };
  const std::vector<Case> cases = {
      {"skips what cannot run", a.string() + ":" + b.string() + ":" + c.string(), c / "tool"},
      {"relative and empty entries are never searched", "rel::" + dir.path().string() + "/rel",
       dir.path() / "rel" / "tool"},
      {"nothing found", a.string(), std::nullopt},
      {"empty path", "", std::nullopt},
  };
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());  // "rel" would resolve here if relative entries counted
  for (const Case& k : cases) {
    EXPECT_EQ(find_in_path("tool", k.search), k.want) << k.name;
  }
  EXPECT_EQ(find_in_path("c/tool", dir.path().string()), std::nullopt);
  EXPECT_EQ(find_in_path("", c.string()), std::nullopt);
  fs::current_path(old);
}

TEST(SpawnAndWait, PassesTheArgumentsUnchangedAndReportsTheExit) {
  wenvara_test::TempDir dir;
  const fs::path out = dir.path() / "args";
  write_script(dir.path() / "p",
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.string() + "'; exit 7");
  const std::vector<std::string> args{"two words", "$HOME", ";rm -rf x", ""};
  auto r = spawn_and_wait(dir.path() / "p", args, 5s);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (LaunchOutcome{State::Exited, 7}));
  EXPECT_EQ(wenvara_test::read_text(out), "two words\n$HOME\n;rm -rf x\n\n");
}

TEST(SpawnAndWait, GivesTheChildNothingToRead) {
  wenvara_test::TempDir dir;
  // `cat` ends at once on /dev/null; an inherited stream would keep it waiting.
  write_script(dir.path() / "p", "test -z \"$(cat)\" && ! test -t 0");
  auto r = spawn_and_wait(dir.path() / "p", {}, 5s);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (LaunchOutcome{State::Exited, 0}));
}

TEST(SpawnAndWait, ReportsAChildKilledBySignal) {
  wenvara_test::TempDir dir;
  write_script(dir.path() / "p", "kill -TERM $$");
  auto r = spawn_and_wait(dir.path() / "p", {}, 5s);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (LaunchOutcome{State::Signalled, 15}));
}

TEST(SpawnAndWait, GivesTheSystemTextWhenTheProgramCannotStart) {
  wenvara_test::TempDir dir;
  write_script(dir.path() / "locked", "", false);
  auto missing = spawn_and_wait(dir.path() / "missing", {}, 1s);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
  auto locked = spawn_and_wait(dir.path() / "locked", {}, 1s);
  ASSERT_FALSE(locked);
  EXPECT_EQ(locked.error(), "Permission denied");
}

TEST(SpawnAndWait, LeavesALongRunningChildAndReapsItLater) {
  wenvara_test::TempDir dir;
  const fs::path pid_file = dir.path() / "pid";
  write_script(dir.path() / "p", "echo $$ > '" + pid_file.string() + "'; sleep 1");
  const auto start = std::chrono::steady_clock::now();
  auto r = spawn_and_wait(dir.path() / "p", {}, 200ms);
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->state, State::Running);
  EXPECT_LT(waited, 900ms);

  const std::string pid = wenvara_test::read_text(pid_file);
  const fs::path proc = "/proc/" + pid.substr(0, pid.find('\n'));
  // Once it ends nothing of it stays behind, not even a zombie.
  for (int i = 0; i < 100 && fs::exists(proc); ++i)
    std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(fs::exists(proc));
}

}  // namespace
