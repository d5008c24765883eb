#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "bridge/dispatcher.hpp"
#include "command_invoke.hpp"
#include "fake_daemon.hpp"
#include "platform/gtk_clipboard.hpp"
#include "presence/gate.hpp"
#include "reveal/reveal.hpp"
#include "temp_home.hpp"
#include "tovrik_presence/scripted_provider.hpp"

extern char** environ;

namespace wenvara_ui_lib {
namespace {

using namespace std::chrono_literals;

constexpr auto kClearDelay = 1500ms;

// Serves the GTK main loop until `done` holds or the limit passes.
template <class Done>
bool pump_until(Done done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

std::string run_probe() {
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(CLIPBOARD_PROBE_PATH), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, CLIPBOARD_PROBE_PATH, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, n);
  close(out[0]);
  if (spawned == 0) waitpid(pid, nullptr, 0);
  return text;
}

// What another X client finds on the clipboard. Our own process answers its
// requests, so the main loop keeps running meanwhile.
std::string probe() {
  std::atomic<bool> finished{false};
  std::string found;
  std::thread reader([&] {
    found = run_probe();
    finished = true;
  });
  pump_until([&] { return finished.load(); }, 30s);
  reader.join();
  return found;
}

// Runs a command as the window would and serves the main loop until it
// answers.
core::Reply invoke(core::Services& services, std::string command, std::string_view args) {
  struct Answer {
    std::mutex mutex;
    std::optional<core::Reply> reply;
  };
  auto answer = std::make_shared<Answer>();
  core::Invocation inv = wenvara_test::invocation(std::move(command), args);
  inv.reply = core::ReplyChannel([answer](core::Reply r) {
    std::lock_guard lock(answer->mutex);
    answer->reply = std::move(r);
  });
  bridge::dispatch(bridge::app_registry(), services, std::move(inv));
  pump_until(
      [&] {
        std::lock_guard lock(answer->mutex);
        return answer->reply.has_value();
      },
      30s);
  std::lock_guard lock(answer->mutex);
  return answer->reply ? std::move(*answer->reply) : core::Reply::error("\"no answer\"");
}

class GtkClipboardTest : public ::testing::Test {
 protected:
  GtkClipboardTest() {
    services_.presence = &confirm_;
    services_.clipboard_clear_delay = kClearDelay;
    platform::attach_gtk_clipboard(services_.clipboard);
  }
  ~GtkClipboardTest() override { platform::detach_gtk_clipboard(services_.clipboard); }

  void copy() {
    wenvara_test::FakeDaemon daemon(
        R"({"reveal":[{"result":{"kind":"resolved","value_b64":"aHVudGVyMg=="}}]})");
    services_.daemon = ipc::Endpoint::at(daemon.socket_path());
    const core::Reply reply =
        invoke(services_, "reveal_secret", R"({"name":"db","reason":"r","copyToClipboard":true})");
    ASSERT_TRUE(reply.ok) << reply.json.view();
  }
  static void wait_past_clear() {
    const auto until = std::chrono::steady_clock::now() + kClearDelay + 1s;
    pump_until([&] { return std::chrono::steady_clock::now() > until; }, kClearDelay + 2s);
  }

  wenvara_test::TempHome home_;
  tovrik_presence::ScriptedProvider confirm_{tovrik_presence::ScriptedProvider::Answer::Confirm};
  core::Services services_;
};

TEST_F(GtkClipboardTest, CopyIsMarkedSensitiveAndClearedWhenUnchanged) {
  copy();
  const std::string copied = probe();
  EXPECT_NE(copied.find(" x-kde-passwordManagerHint"), std::string::npos) << copied;
  EXPECT_NE(copied.find(" UTF8_STRING"), std::string::npos) << copied;
  EXPECT_NE(copied.find("text: hunter2\n"), std::string::npos) << copied;
  EXPECT_NE(copied.find("hint: secret\n"), std::string::npos) << copied;

  wait_past_clear();
  const std::string cleared = probe();
  EXPECT_NE(cleared.find("text: \n"), std::string::npos) << cleared;
  EXPECT_EQ(cleared.find("x-kde-passwordManagerHint"), std::string::npos) << cleared;
}

TEST_F(GtkClipboardTest, TextTheUserCopiedIsLeftAlone) {
  copy();
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "user text", -1);
  wait_past_clear();
  const std::string after = probe();
  EXPECT_NE(after.find("text: user text\n"), std::string::npos) << after;
}

}  // namespace
}  // namespace wenvara_ui_lib

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("no X display: run under xvfb-run\n", stderr);
    return 1;
  }
  return RUN_ALL_TESTS();
}
