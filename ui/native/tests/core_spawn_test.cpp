// Starting helper programs: the PATH lookup, the bounded wait of launchers,
// the limits of a captured run, and ending the runs when the program quits.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/child_environment.hpp"
#include "core/child_process.hpp"
#include "core/spawn.hpp"
#include "env_guard.hpp"
#include "temp_dir.hpp"
#include "temp_home.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using wenvara_ui_lib::core::ChildLimits;
using wenvara_ui_lib::core::ChildRuns;
using wenvara_ui_lib::core::find_in_path;
using wenvara_ui_lib::core::LaunchOutcome;
using wenvara_ui_lib::core::run_child;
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

// The first number in a file a stand-in wrote, once it is there.
// The shell makes the file before it writes the line, so a whole line is
// waited for, not only the file.
int pid_in(const fs::path& file) {
  std::string text;
  for (int i = 0; i < 500; ++i) {
    std::error_code ec;
    if (fs::exists(file, ec)) text = wenvara_test::read_text(file);
    if (text.ends_with('\n')) break;
    std::this_thread::sleep_for(10ms);
  }
  return std::stoi(text);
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

  const fs::path proc = "/proc/" + std::to_string(pid_in(pid_file));
  // Once it ends nothing of it stays behind, not even a zombie.
  for (int i = 0; i < 100 && fs::exists(proc); ++i)
    std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(fs::exists(proc));
}

bool gone(int pid) {
  // A killed process stays a zombie until its parent reaps it; its state
  // letter then is Z.
  for (int i = 0; i < 200; ++i) {
    std::error_code ec;
    const fs::path stat = "/proc/" + std::to_string(pid) + "/stat";
    if (!fs::exists(stat, ec)) return true;
    const std::string text = wenvara_test::read_text(stat);
    if (text.find(") Z ") != std::string::npos) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(RunChild, EndsTheWholeProcessGroupAtALimit) {
  ChildRuns runs;
  struct Case {
    const char* what;
    std::string body;  // after recording the grandchild's pid in "g"
    ChildLimits limits;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"never ends",
       "wait",
       {.time = 300ms, .output = 1 << 20},
       "did not finish in time and was stopped"},
      {"floods standard output",
       "while :; do echo xxxxxxxxxxxxxxxx; done",
       {.time = 20s, .output = 4096},
       "wrote more than 4096 bytes of output and was stopped"},
      {"floods standard error",
       "while :; do echo xxxxxxxxxxxxxxxx >&2; done",
       {.time = 20s, .output = 4096},
       "wrote more than 4096 bytes of output and was stopped"},
  };
  for (const Case& c : cases) {
    wenvara_test::TempDir dir;
    const fs::path g = dir.path() / "g";
    write_script(dir.path() / "p", "sleep 600 & echo $! > '" + g.string() + "'\n" + c.body);
    const auto start = std::chrono::steady_clock::now();
    auto r = run_child(runs, dir.path() / "p", {}, c.limits);
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), c.error) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s) << c.what;
    EXPECT_TRUE(gone(pid_in(g))) << c.what << ": the grandchild outlived the limit";
  }
}

TEST(RunChild, AnswersWhenTheChildEndsThoughAGrandchildHoldsThePipes) {
  ChildRuns runs;
  wenvara_test::TempDir dir;
  const fs::path g = dir.path() / "g";
  write_script(dir.path() / "p", "sleep 600 & echo $! > '" + g.string() +
                                     "'\nprintf out; printf 'err\\n' >&2; exit 3");
  const auto start = std::chrono::steady_clock::now();
  auto r = run_child(runs, dir.path() / "p", {}, {.time = 20s, .output = 1 << 20});
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  ::kill(pid_in(g), SIGKILL);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->exit_code, 3);
  EXPECT_EQ(r->out, "out");
  EXPECT_EQ(r->err, "err\n");
}

// Running now: there, and not a zombie.
bool alive(int pid) {
  std::error_code ec;
  const fs::path stat = "/proc/" + std::to_string(pid) + "/stat";
  if (!fs::exists(stat, ec)) return false;
  return wenvara_test::read_text(stat).find(") Z ") == std::string::npos;
}

TEST(ChildRuns, EndingThemEndsEachRunningChildsGroupAndStartsNoMore) {
  struct Case {
    const char* what;
    std::string start;  // starts the child the run leaves running
  };
  const std::vector<Case> cases = {
      {"ends on SIGTERM", "sleep 600 &"},
      {"ignores SIGTERM, so only SIGKILL ends it", "trap '' TERM\nsleep 600 &"},
      {"ends on SIGTERM, but its child ignores it", "(trap '' TERM; exec sleep 600) &"},
  };
  for (const Case& c : cases) {
    wenvara_test::TempDir dir;
    ChildRuns runs;
    // A finished run whose leftover holds on: that is left alone.
    const fs::path left = dir.path() / "left";
    write_script(dir.path() / "done", "sleep 600 & echo $! > '" + left.string() + "'");
    auto finished = run_child(runs, dir.path() / "done", {});
    ASSERT_TRUE(finished) << finished.error();

    const fs::path leader = dir.path() / "leader";
    const fs::path g = dir.path() / "g";
    write_script(dir.path() / "p", c.start + " echo $! > '" + g.string() + "'\necho $$ > '" +
                                       leader.string() + "'\nwait");
    auto run =
        std::async(std::launch::async, [&] { return run_child(runs, dir.path() / "p", {}); });
    const int leader_pid = pid_in(leader);
    const int grandchild = pid_in(g);

    EXPECT_TRUE(runs.end_all(20s)) << c.what;
    // The run has left; only handing its answer over may still be under way.
    ASSERT_EQ(run.wait_for(10s), std::future_status::ready) << c.what;
    const auto r = run.get();
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), "was stopped because the program is quitting") << c.what;
    // Reaped, not left a zombie; its whole group gone with it.
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(leader_pid))) << c.what;
    EXPECT_TRUE(gone(grandchild)) << c.what;
    const int leftover = pid_in(left);
    EXPECT_TRUE(alive(leftover)) << c.what << ": a finished run's leftover was ended";
    ::kill(leftover, SIGKILL);

    const fs::path started = dir.path() / "started";
    write_script(dir.path() / "late", "touch '" + started.string() + "'");
    const auto late = run_child(runs, dir.path() / "late", {});
    ASSERT_FALSE(late) << c.what;
    EXPECT_EQ(late.error(), "not started because the program is quitting") << c.what;
    EXPECT_FALSE(fs::exists(started)) << c.what;
  }
}

// Where SIGCHLD is ignored the leader is reaped behind our back as it ends on
// SIGTERM, and no wait for it succeeds; what it left in its group that
// ignores SIGTERM is still ended.
TEST(ChildRuns, EndingThemEndsTheGroupThoughItsLeaderWasReapedBehindOurBack) {
  wenvara_test::TempDir dir;
  ChildRuns runs;
  const fs::path g = dir.path() / "g";
  write_script(dir.path() / "p",
               "(trap '' TERM; exec sleep 600) & echo $! > '" + g.string() + "'\nwait");
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old {};
  ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &old), 0);
  auto run = std::async(std::launch::async, [&] { return run_child(runs, dir.path() / "p", {}); });
  const int grandchild = pid_in(g);
  runs.end_all(20s);
  const bool answered = run.wait_for(20s) == std::future_status::ready;
  ::sigaction(SIGCHLD, &old, nullptr);
  ASSERT_TRUE(answered);
  EXPECT_TRUE(gone(grandchild));
  ::kill(grandchild, SIGKILL);
}

// A child no signal ends (in the kernel's uninterruptible sleep) cannot be
// reaped; one that ignores SIGTERM stands in for it here.
TEST(ChildRuns, AReapThatCannotFinishIsHandedToAReaper) {
  wenvara_test::TempDir dir;
  const fs::path ready = dir.path() / "ready";
  write_script(dir.path() / "p",
               "trap '' TERM\necho $$ > '" + ready.string() + "'\nexec sleep 600");
  auto child = wenvara_ui_lib::core::start_child(dir.path() / "p", {},
                                                 wenvara_ui_lib::core::ChildOutput::Discard);
  ASSERT_TRUE(child) << child.error();
  const wenvara_ui_lib::core::ExitWatch watch(child->pid);
  ASSERT_EQ(pid_in(ready), child->pid);  // the trap is set
  ::kill(child->pid, SIGTERM);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(wenvara_ui_lib::core::reap_or_hand_off(watch, 300ms));
  // A correctness bound, far above the 300 ms asked for: the caller's thread came back.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_TRUE(alive(child->pid));

  // Once it can end, the reaper reaps it: no zombie stays.
  ::kill(child->pid, SIGKILL);
  const fs::path proc = "/proc/" + std::to_string(child->pid);
  for (int i = 0; i < 200 && fs::exists(proc); ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(fs::exists(proc));
}

// A child reaped behind our back (SIGCHLD ignored) has no exit code to
// report: that is a failure, never a success or "still running".
TEST(Spawning, AFailedWaitIsAFailure) {
  ChildRuns runs;
  wenvara_test::TempDir dir;
  write_script(dir.path() / "p", "exit 0");
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old {};
  ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &old), 0);
  auto run = run_child(runs, dir.path() / "p", {}, {.time = 20s, .output = 1 << 20});
  auto launch = spawn_and_wait(dir.path() / "p", {}, 20s);
  ::sigaction(SIGCHLD, &old, nullptr);
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error(), "could not wait for it: No child processes");
  ASSERT_FALSE(launch);
  EXPECT_EQ(launch.error(), "could not wait for it: No child processes");
}

// The child starts clean whatever the calling thread carries: no blocked
// signals, SIGPIPE not ignored, none of our descriptors. The calling thread
// keeps its own mask, a request to end it blocked included.
TEST(Spawning, TheChildInheritsNoMaskIgnoredPipeSignalOrDescriptor) {
  ChildRuns runs;
  const int leaked = ::open("/dev/null", O_RDONLY);  // deliberately not close-on-exec
  ASSERT_GE(leaked, 3);
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigaddset(&block, SIGTERM);
  sigset_t old_mask;
  ::pthread_sigmask(SIG_BLOCK, &block, &old_mask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_pipe {};
  ::sigaction(SIGPIPE, &ignore, &old_pipe);

  // The shell's own fork blocks every signal for a moment, so the mask is
  // read by what it execs, with no fork in between.
  const std::vector<std::string> args{
      "-c", "test -e /proc/$$/fd/" + std::to_string(leaked) +
                " && echo leaked; exec /bin/grep -E '^Sig(Blk|Ign)' /proc/self/status"};
  auto r = run_child(runs, "/bin/sh", args);
  sigset_t after;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &after);

  ::sigaction(SIGPIPE, &old_pipe, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  ::close(leaked);
  ASSERT_TRUE(r) << r.error();
  const bool leaked_to_child = r->out.starts_with("leaked\n");
  EXPECT_FALSE(leaked_to_child) << "a descriptor of ours leaked";
  std::istringstream lines(leaked_to_child ? r->out.substr(7) : r->out);
  std::string blk_key, blk, ign_key, ign;
  lines >> blk_key >> blk >> ign_key >> ign;
  EXPECT_EQ(blk_key + blk, "SigBlk:0000000000000000");
  ASSERT_EQ(ign_key, "SigIgn:");
  // How this test was started may ignore other signals; SIGPIPE must not be.
  EXPECT_EQ(std::stoull(ign, nullptr, 16) & (1ULL << (SIGPIPE - 1)), 0U) << ign;
  EXPECT_EQ(sigismember(&after, SIGUSR1), 1);
  EXPECT_EQ(sigismember(&after, SIGTERM), 1) << "the start unblocked the caller's own";
}

TEST(Spawning, TheChildGetsTheUsersEnvironmentWithoutTheHelpersOwnVariables) {
  wenvara_test::EnvGuard users("WENVARA_TEST_USERS", "kept");
  wenvara_test::EnvGuard helpers("WENVARA_TEST_HELPERS_ONLY", std::nullopt);
  wenvara_ui_lib::core::set_for_own_helpers("WENVARA_TEST_USERS", "replaced");
  wenvara_ui_lib::core::set_for_own_helpers("WENVARA_TEST_HELPERS_ONLY", "1");
  // This process sees both; what it starts sees only the user's.
  EXPECT_STREQ(std::getenv("WENVARA_TEST_USERS"), "kept");
  EXPECT_STREQ(std::getenv("WENVARA_TEST_HELPERS_ONLY"), "1");
  ChildRuns runs;
  const std::vector<std::string> args{
      "-c", "echo \"${WENVARA_TEST_USERS-unset} ${WENVARA_TEST_HELPERS_ONLY-unset}\""};
  auto r = run_child(runs, "/bin/sh", args);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->out, "kept unset\n");
}

TEST(Spawning, WithoutPathTheSystemsDefaultSearchPathIsUsed) {
  ChildRuns runs;
  const wenvara_test::EnvGuard no_path("PATH", std::nullopt);
  const auto sh = wenvara_ui_lib::core::find_program("sh");
  ASSERT_TRUE(sh) << sh.error();
  EXPECT_TRUE(sh->is_absolute());
  const std::vector<std::string> args{"-c", "exit 4"};
  auto r = wenvara_ui_lib::core::run_program(runs, "sh", args);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->exit_code, 4);
}

}  // namespace
