// However the program dies with a tool run in progress, nothing of the run
// is left a moment later. Where a handler can run, the program ends the
// run's group itself and then ends by its signal, SIGQUIT with its core
// dump; where none can (SIGKILL, to the program or its whole job, a fault on
// a thread that blocks every signal, a stack overflow on a thread with no
// signal stack, an _exit), standard error's relay, which outlives the
// program, ends it, or the relay that took the place of one that was
// killed. A finished run's leftovers are left alone either way, and so is a
// bystander. Each program is a child of its own, set up as the real one is,
// leading a process group as a shell's job does.

#include <alloca.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "core/child_process.hpp"
#include "core/end_signals.hpp"
#include "core/fatal_signals.hpp"
#include "core/inherited_start.hpp"
#include "core/run_groups.hpp"
#include "core/stderr_relay.hpp"
#include "memory_fault.hpp"
#include "process_group.hpp"
#include "temp_dir.hpp"
#include "temp_home.hpp"

namespace wenvara_ui_lib::core {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Exit codes of a program that did not die as it was told.
constexpr int kNotStarted = 3;
constexpr int kSurvived = 4;
constexpr int kExited = 5;  // the way out of the case that ends by _exit

// How long what is left of the run may take to go once the program has.
constexpr auto kGoneWithin = 2s;

volatile bool g_never = false;

// Deep enough to overrun any stack; the volatile frame keeps every call,
// and alloca keeps it on the thread's stack where a sanitizer would move
// locals elsewhere.
[[gnu::noinline]] int overflow(volatile char* caller) {
  auto* frame = static_cast<volatile char*>(alloca(1024));
  frame[0] = caller[0];
  if (g_never) return frame[0];
  return overflow(frame) + frame[1];
}

void overflow_the_stack() {
  volatile char start[1] = {0};
  (void)overflow(start);
}

void on_a_thread(void (*work)()) {
  std::thread(work).join();
}

// A library thread such as GLib's main-context one: it blocks every signal.
void fault_with_every_signal_blocked() {
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  wenvara_test::memory_fault();
}

void wait_for_the_alarm() {
  ::alarm(1);
  for (;;)
    ::pause();
}

// The relays among the children of the calling process: the helper the
// program runs, and any that took its place.
std::set<pid_t> relays() {
  std::set<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    try {
      stat = wenvara_test::read_text(entry.path() / "stat");
    } catch (const std::exception&) {
      continue;  // it ended while being read
    }
    const std::size_t open = stat.find('(');
    const std::size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size())
      continue;
    const std::string comm = stat.substr(open + 1, close - open - 1);
    const pid_t ppid = std::atoi(stat.c_str() + stat.find(' ', close + 2) + 1);
    if (comm == "wenvara-stderr" && ppid == ::getpid() && stat[close + 2] != 'Z') {
      found.insert(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return found;
}

// Waits up to 10 s for `test`.
template <class Test>
bool within_10s(Test test) {
  for (int i = 0; i < 1000; ++i) {
    if (test()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// The relay killed as the OOM killer would, then, once another runs in its
// place (or after a while, if none does), the program.
void kill_the_relay_then_the_program() {
  std::set<pid_t> first;
  if (!within_10s([&first] { return !(first = relays()).empty(); })) ::_exit(kNotStarted);
  for (const pid_t relay : first)
    ::kill(relay, SIGKILL);
  (void)within_10s([&first] {
    const std::set<pid_t> now = relays();
    return std::ranges::any_of(now, [&first](pid_t pid) { return !first.contains(pid); });
  });
  ::raise(SIGKILL);
}

void wait_for_the_end() {
  for (;;)
    ::pause();
}

struct Death {
  const char* what;
  void (*die)();
  int signo;  // 0: the program exits with kExited
  // What the tool does first, as soon as it runs.
  const char* first_act = "";
};

// Standard error as the program has it.
enum class Err {
  Unrelayed,  // no relay: as without the helper
  Pipe,       // a pipe, through the relay
  File,       // a regular file, which needs no relay; the helper runs all the same
  Closed,     // closed by the launcher, made /dev/null at the start; the helper runs all the same
};

// What a test program does once its run has started.
struct Program {
  const Death* death = nullptr;
  Err err = Err::Unrelayed;
  bool finished = false;  // the run ends first, leaving a process behind
  bool core = false;      // may dump core, in `dir`
  const fs::path* dir = nullptr;
};

// A tool with a first act tells its group before it: the act may be the
// last thing it does.
std::string tool_script(const fs::path& group, bool finished, const char* first_act) {
  const std::string tell = "echo $$ > '" + group.string() + "'\n";
  if (*first_act != '\0') return "#!/bin/sh\n" + tell + first_act + "\nsleep 600 &\nwait\n";
  return finished ? "#!/bin/sh\nsleep 600 >/dev/null 2>&1 &\n" + tell
                  : "#!/bin/sh\nsleep 600 &\n" + tell + "wait\n";
}

// Starts the program, gives its wait status, and the group's id the tool
// wrote.
struct Ended {
  int status = 0;
  pid_t pgid = -1;
};

Ended run_program(const Program& p) {
  const fs::path group = *p.dir / "group";
  const fs::path tool = *p.dir / "tool";
  wenvara_test::write_text(tool, tool_script(group, p.finished, p.death->first_act));
  fs::permissions(tool, fs::perms::owner_all);
  int err[2];
  EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    const rlimit cores = p.core ? rlimit{RLIM_INFINITY, RLIM_INFINITY} : rlimit{0, 0};
    ::setrlimit(RLIMIT_CORE, &cores);
    if (::chdir(p.dir->c_str()) != 0) ::_exit(kNotStarted);
    if (p.err == Err::Closed) {
      ::close(STDERR_FILENO);
      occupy_standard_fds();
    } else if (p.err == Err::File) {
      const int file = ::open("err", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (file < 0) ::_exit(kNotStarted);
      ::dup2(file, STDERR_FILENO);
    } else {
      ::dup2(err[1], STDERR_FILENO);
    }
    if (p.err != Err::Unrelayed) relay_stderr();
    catch_fatal_signals();
    static EndSignals end_signals;
    auto* runs = new ChildRuns;
    if (p.finished) {
      const auto run = run_child(*runs, tool, {});
      if (!run || !run->succeeded()) ::_exit(kNotStarted);
    } else {
      std::thread([runs, tool] { (void)run_child(*runs, tool, {}); }).detach();
      if (wenvara_test::group_in(group) <= 0) ::_exit(kNotStarted);
    }
    p.death->die();
    ::_exit(kSurvived);
  }
  ::close(err[1]);
  // Whatever reaches standard error, until the relay ends.
  std::thread([fd = err[0]] {
    char buf[4096];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
    ::close(fd);
  }).detach();
  Ended ended;
  ::waitpid(pid, &ended.status, 0);
  ended.pgid = wenvara_test::group_in(group);
  return ended;
}

// True once nothing of the group runs, looking for `within`.
bool gone_within(pid_t pgid, std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (!wenvara_test::running_members(pgid).empty()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

void expect_ended_by(const Death& death, int status) {
  if (death.signo == 0) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExited) << status;
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == death.signo) << status;
  }
}

// Whether a core dump is looked for: not where they go to a program, nor
// under the address sanitizer, whose dumps are huge.
bool cores_go_to_files() {
#ifdef __SANITIZE_ADDRESS__
  return false;
#else
  const std::string pattern = wenvara_test::read_text("/proc/sys/kernel/core_pattern");
  return !pattern.empty() && !pattern.starts_with('|');
#endif
}

// A process of the user's that has nothing to do with the program, in a
// group of its own; killed as it goes.
struct Bystander {
  pid_t pid = ::fork();
  Bystander() {
    if (pid == 0) {
      ::setpgid(0, 0);
      ::execlp("sleep", "sleep", "600", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  Bystander(const Bystander&) = delete;
  Bystander& operator=(const Bystander&) = delete;
  ~Bystander() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  [[nodiscard]] bool alive() const { return ::waitpid(pid, nullptr, WNOHANG) == 0; }
};

// The deaths no handler of the program sees, and two it does, with the
// relay in place as the program has it, whether it relays standard error or
// only keeps guard.
TEST(RunGroupDeaths, TheRelayEndsTheRunsOfAProgramThatDiedAnyWay) {
  const Bystander bystander;
  const Death deaths[] = {
      {"SIGKILL", [] { ::raise(SIGKILL); }, SIGKILL},
      // As `kill -9 %1` in the shell that started it, or a timeout's signal.
      {"SIGKILL to the program's whole job", [] { ::kill(0, SIGKILL); }, SIGKILL},
      {"the relay SIGKILLed, then the program", kill_the_relay_then_the_program, SIGKILL},
      {"SIGKILL from the tool as it starts", wait_for_the_end, SIGKILL, "kill -9 $PPID"},
      {"a fault on a thread that blocks every signal",
       [] { on_a_thread(fault_with_every_signal_blocked); }, SIGSEGV},
      {"a stack overflow on a thread", [] { on_a_thread(overflow_the_stack); }, SIGSEGV},
      {"_exit from a library", [] { ::_exit(kExited); }, 0},
      {"SIGQUIT", [] { ::kill(::getpid(), SIGQUIT); }, SIGQUIT},
      {"SIGALRM", wait_for_the_alarm, SIGALRM},
  };
  for (const Err err : {Err::Pipe, Err::File, Err::Closed}) {
    for (const Death& death : deaths) {
      SCOPED_TRACE(testing::Message() << death.what << ", standard error "
                                      << (err == Err::File   ? "a file"
                                          : err == Err::Pipe ? "a pipe"
                                                             : "closed"));
      const wenvara_test::TempDir dir;
      const Ended ended = run_program({&death, err, false, false, &dir.path()});
      expect_ended_by(death, ended.status);
      ASSERT_GT(ended.pgid, 0);
      EXPECT_TRUE(gone_within(ended.pgid, kGoneWithin))
          << "group " << ended.pgid << " outlived the program";
      ::kill(-ended.pgid, SIGKILL);  // whatever is left
    }
  }
  EXPECT_TRUE(bystander.alive()) << "a bystander was ended";
}

// A tool that ends the program as it starts finds its run listed, however
// soon it does: many rounds, as a start that lists its run late loses it
// only now and then.
TEST(RunGroupDeaths, ARunThatKillsTheProgramAsItStartsIsEnded) {
  const Death death{"SIGKILL from the tool as it starts", wait_for_the_end, SIGKILL,
                    "kill -9 $PPID"};
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const wenvara_test::TempDir dir;
    const Ended ended = run_program({&death, Err::File, false, false, &dir.path()});
    expect_ended_by(death, ended.status);
    ASSERT_GT(ended.pgid, 0);
    EXPECT_TRUE(gone_within(ended.pgid, kGoneWithin))
        << "group " << ended.pgid << " outlived the program";
    ::kill(-ended.pgid, SIGKILL);
  }
}

// Without a relay (the helper missing, or ended) the program's handlers end
// the runs themselves, for every signal whose default
// ends it, a stack overflow of the thread that set them up included.
TEST(RunGroupDeaths, TheHandlersEndTheRunsOfAProgramEndedBySignal) {
  const Death deaths[] = {
      {"SIGQUIT", [] { ::kill(::getpid(), SIGQUIT); }, SIGQUIT},
      {"SIGALRM", wait_for_the_alarm, SIGALRM},
      {"SIGXCPU", [] { ::kill(::getpid(), SIGXCPU); }, SIGXCPU},
      {"a real-time signal", [] { ::kill(::getpid(), SIGRTMIN + 2); }, 0},
      {"a stack overflow", overflow_the_stack, SIGSEGV},
  };
  for (Death death : deaths) {
    if (death.signo == 0) death.signo = SIGRTMIN + 2;
    SCOPED_TRACE(death.what);
    const wenvara_test::TempDir dir;
    const bool core = death.signo == SIGQUIT && cores_go_to_files();
    const Ended ended = run_program({&death, Err::Unrelayed, false, core, &dir.path()});
    expect_ended_by(death, ended.status);
    if (core) {
      EXPECT_TRUE(WCOREDUMP(ended.status)) << "SIGQUIT left no core dump";
    }
    ASSERT_GT(ended.pgid, 0);
    EXPECT_TRUE(gone_within(ended.pgid, kGoneWithin))
        << "group " << ended.pgid << " outlived the program";
    ::kill(-ended.pgid, SIGKILL);  // whatever is left
  }
}

// A run that finished may rightly leave something behind (a daemon restart
// leaves the daemon): neither the relay nor a handler ends it.
TEST(RunGroupDeaths, AFinishedRunsLeftoverOutlivesTheProgram) {
  const Death deaths[] = {
      {"SIGKILL", [] { ::raise(SIGKILL); }, SIGKILL},
      {"SIGQUIT", [] { ::kill(::getpid(), SIGQUIT); }, SIGQUIT},
  };
  for (const Death& death : deaths) {
    SCOPED_TRACE(death.what);
    const wenvara_test::TempDir dir;
    const Ended ended = run_program({&death, Err::Pipe, true, false, &dir.path()});
    expect_ended_by(death, ended.status);
    ASSERT_GT(ended.pgid, 0);
    // The relay would have ended it at once, as the program went.
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(wenvara_test::running_members(ended.pgid).empty())
        << "a finished run's leftover was ended";
    ::kill(-ended.pgid, SIGKILL);
  }
}

// A request to end that comes while a fault's handler waits (here for a run
// whose start never completes) changes nothing: the process ends by the
// fault, not by the request.
TEST(RunGroupDeaths, ARequestDuringAFaultsWaitDoesNotEndTheProcess) {
  const Death fault{"a fault", [] { wenvara_test::memory_fault(); }, SIGSEGV};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    catch_fatal_signals();
    static EndSignals end_signals;
    end_signals.leaving();  // any request would end the process at once
    static std::atomic<bool> held{false};
    std::thread([] {
      const auto entry = RunGroupEntry::reserve();  // a start that never completes
      held.store(entry.has_value());
      for (;;)
        ::pause();
    }).detach();
    while (!held.load())
      std::this_thread::sleep_for(1ms);
    std::thread([] {
      while (!fatal_end_begun())
        std::this_thread::sleep_for(1ms);
      for (int i = 0; i < 40; ++i) {
        ::kill(::getpid(), i % 2 == 0 ? SIGTERM : SIGINT);
        std::this_thread::sleep_for(25ms);
      }
    }).detach();
    fault.die();
    ::_exit(kSurvived);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  expect_ended_by(fault, status);
}

// An id in the table that is not a tool run's is left alone, whatever wrote
// it: the process's own, its group's (its parent leads it) and its parent's.
TEST(RunGroupDeaths, AnIdThatIsNotARunsIsLeftAlone) {
  const pid_t leader = ::fork();
  if (leader == 0) {
    ::setpgid(0, 0);
    const pid_t member = ::fork();
    if (member == 0) {
      kill_run_group(::getpid());
      kill_run_group(::getpgrp());
      kill_run_group(::getppid());
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(member, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status));
  }
  int status = 0;
  ::waitpid(leader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace wenvara_ui_lib::core
