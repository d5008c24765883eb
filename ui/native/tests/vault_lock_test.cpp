// Locking while every blocking thread is taken by a tool run that does not
// end: the lock must still reach the daemon at once, and the value we copied
// must leave the clipboard at once too, not when a thread comes free.

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_invoke.hpp"
#include "env_guard.hpp"
#include "fake_clipboard.hpp"
#include "fake_daemon.hpp"
#include "temp_dir.hpp"
#include "temp_home.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using wenvara_test::Answer;

using wenvara_test::recorded_pids;

TEST(LockWhileBusy, ReachesTheDaemonAndClearsTheCopyAtOnce) {
  wenvara_test::TempDir dir;
  const fs::path pids = dir.path() / "pids";
  // A tool that never ends, and whose child holds its output open too.
  const fs::path tool = dir.path() / "bin" / "tovrik";
  wenvara_test::write_text(
      tool, "#!/bin/sh\necho $$ >> '" + pids.string() + "'\n/bin/sleep 600 &\nwait\n");
  ::chmod(tool.c_str(), 0755);
  wenvara_test::FakeDaemon daemon(R"({"lock":[{"result":{"kind":"ok"}}]})");
  const wenvara_test::EnvGuard path("PATH", tool.parent_path().string());
  const wenvara_test::EnvGuard local("LOCALAPPDATA", std::nullopt);
  const wenvara_test::EnvGuard programs("ProgramFiles", std::nullopt);
  wenvara_test::FakeClipboard clipboard;
  wenvara_ui_lib::core::Services services;
  services.clipboard.host.store(&clipboard);
  services.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon.socket_path());

  ASSERT_TRUE(wenvara_test::invoke(services, "copy_sensitive_text", R"({"text":"maple"})").ok);
  std::vector<std::future<Answer>> runs;
  for (int i = 0; i < 8; ++i)
    runs.push_back(wenvara_test::start(services, "wire_claude"));
  for (int i = 0; i < 400 && recorded_pids(pids).size() < 8; ++i)
    std::this_thread::sleep_for(50ms);
  ASSERT_EQ(recorded_pids(pids).size(), 8U) << "the tools did not all start";

  const auto lock_started = std::chrono::steady_clock::now();
  auto lock = wenvara_test::start(services, "vault_lock");
  // Far below the tools' time limit: the lock did not wait for them.
  const bool locked = lock.wait_for(20s) == std::future_status::ready;
  const std::vector<std::string> sent_while_busy = daemon.methods();
  // A correctness deadline, not a speed figure: the clear must not wait for
  // the busy pool, whose runs go on for minutes.
  while (clipboard.content() != "" && std::chrono::steady_clock::now() - lock_started < 1s)
    std::this_thread::sleep_for(10ms);
  const std::optional<std::string> while_busy = clipboard.content();
  // Busy all along: the runs never end by themselves.
  const bool all_pending = std::ranges::all_of(
      runs, [](const auto& run) { return run.wait_for(0s) == std::future_status::timeout; });
  for (const int pid : recorded_pids(pids))
    ::kill(-pid, SIGKILL);
  ASSERT_TRUE(all_pending) << "the tools ended before the lock";
  ASSERT_TRUE(locked);
  EXPECT_EQ(lock.get().json, "null");
  EXPECT_EQ(sent_while_busy, std::vector<std::string>{R"({"method":"lock"})"});
  EXPECT_EQ(while_busy, "") << "the copy stayed on the clipboard after the lock";

  for (auto& run : runs) {
    ASSERT_EQ(run.wait_for(20s), std::future_status::ready);
    const Answer answer = run.get();
    EXPECT_FALSE(answer.ok) << answer.json;
  }
}

}  // namespace
