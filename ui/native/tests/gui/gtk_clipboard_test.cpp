#include <fmt/format.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// Long enough for a watching client to read a copy before it is cleared, on
// a busy machine too.
constexpr auto kClearDelay = 3s;
// How long any awaited event may take on a busy machine before the test
// gives up on it.
constexpr auto kEventLimit = 60s;

// When the main thread last served the GTK main loop.
std::atomic<std::chrono::steady_clock::rep> last_served{0};

// Serves the GTK main loop until `done` holds or the limit passes.
template <class Done>
bool pump_until(Done done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    last_served = now.time_since_epoch().count();
    if (now > end) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// A program of the test's own, its standard output on a pipe.
struct Child {
  pid_t pid = -1;
  int out = -1;

  Child(const char* path, std::vector<std::string> args) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    std::vector<char*> argv{const_cast<char*>(path)};
    for (std::string& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, path, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    out = pipe_ends[0];
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (out >= 0) close(out);
    if (pid > 0) {
      stop();
      waitpid(pid, nullptr, 0);
    }
  }

  // Everything it writes until it closes its output.
  std::string read_all() {
    std::string text;
    char buf[512];
    for (ssize_t n; pid > 0 && (n = read(out, buf, sizeof buf)) > 0;)
      text.append(buf, static_cast<std::size_t>(n));
    return text;
  }
  // One line of its output, without the line end.
  std::string read_line() {
    std::string line;
    char c;
    while (pid > 0 && read(out, &c, 1) == 1 && c != '\n')
      line.push_back(c);
    return line;
  }
  // Its lines up to the first `last`, each with its line end.
  std::string read_through(std::string_view last) {
    std::string text;
    for (std::string line; pid > 0 && !(line = read_line()).empty() && line != last;)
      text += line + "\n";
    return text;
  }
  // Whether it has ended; reaps it when it has.
  bool ended() {
    if (pid <= 0) return true;
    if (waitpid(pid, nullptr, WNOHANG) != pid) return false;
    pid = -1;
    return true;
  }
  // Ends it now; a read waiting for it returns.
  void stop() {
    if (pid > 0) kill(pid, SIGTERM);
  }
};

// Our own process answers another client's clipboard requests: `read` runs
// on a thread of its own while the main loop is served. A child that never
// says what `read` waits for is ended after a while.
std::string served_read(Child& child, const std::function<std::string()>& read) {
  std::atomic<bool> finished{false};
  std::string found;
  std::thread reader([&] {
    found = read();
    finished = true;
  });
  if (!pump_until([&] { return finished.load(); }, kEventLimit)) child.stop();
  reader.join();
  return found;
}

// What another X client finds on the clipboard now.
std::string probe() {
  Child probe(CLIPBOARD_PROBE_PATH, {});
  return served_read(probe, [&] { return probe.read_all(); });
}

// Another X client that reads the clipboard the moment its owner changes:
// started before the change, so its own start takes none of the time the
// copy stays on the clipboard.
class OwnerChangeProbe {
 public:
  OwnerChangeProbe() : probe_(CLIPBOARD_PROBE_PATH, {"--changes", "1"}) {
    ready_ = probe_.read_line() == "probe: ready";
  }
  [[nodiscard]] bool ready() const { return ready_; }
  // The reading taken at the change.
  std::string reading() {
    return served_read(probe_, [this] { return probe_.read_through("end"); });
  }

 private:
  Child probe_;
  bool ready_ = false;
};

// A main thread stuck in a lock never comes back to say so: this ends the
// test program with a message when the main thread has not served its loop
// for two of the longest waits for an event. A slow machine only slows the
// serving down.
class Watchdog {
 public:
  explicit Watchdog(const char* what)
      : thread_([this, what] {
          last_served = std::chrono::steady_clock::now().time_since_epoch().count();
          std::unique_lock lock(mutex_);
          while (!ended_.wait_for(lock, 1s, [this] { return done_; })) {
            const std::chrono::steady_clock::time_point served{
                std::chrono::steady_clock::duration{last_served.load()}};
            if (std::chrono::steady_clock::now() - served > 2 * kEventLimit) {
              std::fprintf(stderr, "FAIL: %s\n", what);
              std::_Exit(1);
            }
          }
        }) {}
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// A command's answer, filled in from whichever thread answers.
struct Pending {
  std::mutex mutex;
  std::optional<core::Reply> reply;

  bool answered() {
    std::lock_guard lock(mutex);
    return reply.has_value();
  }
};

// Starts a command as the window would.
std::shared_ptr<Pending> start(core::Services& services, std::string command,
                               std::string_view args) {
  auto pending = std::make_shared<Pending>();
  core::Invocation inv = wenvara_test::invocation(std::move(command), args);
  inv.reply = core::ReplyChannel([pending](core::Reply r) {
    std::lock_guard lock(pending->mutex);
    pending->reply = std::move(r);
  });
  bridge::dispatch(bridge::app_registry(), services, std::move(inv));
  return pending;
}

// Serves the main loop until the command answers.
core::Reply answer_of(Pending& pending) {
  pump_until([&] { return pending.answered(); }, kEventLimit);
  std::lock_guard lock(pending.mutex);
  return pending.reply ? std::move(*pending.reply) : core::Reply::error("\"no answer\"");
}

core::Reply invoke(core::Services& services, std::string command, std::string_view args) {
  return answer_of(*start(services, std::move(command), args));
}

class GtkClipboardTest : public ::testing::Test {
 protected:
  GtkClipboardTest() {
    services_.presence = &confirm_;
    services_.clipboard_clear_delay = kClearDelay;
    platform::attach_gtk_clipboard(services_.clipboard);
  }
  ~GtkClipboardTest() override { platform::detach_gtk_clipboard(services_.clipboard); }

  static constexpr const char* kRevealed =
      R"({"reveal":[{"result":{"kind":"resolved","value_b64":"aHVudGVyMg=="}}]})";
  static constexpr std::string_view kCopy = R"({"name":"db","reason":"r","copyToClipboard":true})";

  // The change token of a copy's reply; 0 when it has none.
  static std::int64_t token_of(const core::Reply& reply) {
    const std::string json(reply.json.view());
    EXPECT_TRUE(reply.ok) << json;
    constexpr std::string_view key = "\"clipboard_change_count\":";
    const auto at = json.find(key);
    if (at == std::string::npos) return 0;
    return std::strtoll(json.c_str() + at + key.size(), nullptr, 10);
  }
  // Copies "hunter2" and returns its change token.
  std::int64_t copy() {
    wenvara_test::FakeDaemon daemon(kRevealed);
    services_.daemon = ipc::Endpoint::at(daemon.socket_path());
    return token_of(invoke(services_, "reveal_secret", kCopy));
  }
  // The automatic clear has looked at the clipboard and decided: it has
  // emptied it, or found another text there and let it be. Either way the
  // copy's record is gone.
  bool clear_decided() {
    return pump_until([this] { return !services_.clipboard.book.last_token(); }, kEventLimit);
  }

  // Another client finds the text `copy_text` puts on the clipboard marked
  // sensitive as soon as it lands there, then, once the clear has acted, an
  // empty clipboard without the mark.
  template <class Copy>
  void expect_marked_then_cleared(Copy copy_text, const std::string& text) {
    OwnerChangeProbe landed;
    ASSERT_TRUE(landed.ready());
    copy_text();
    const std::string copied = landed.reading();
    EXPECT_NE(copied.find(" x-kde-passwordManagerHint"), std::string::npos) << copied;
    EXPECT_NE(copied.find(" UTF8_STRING"), std::string::npos) << copied;
    EXPECT_NE(copied.find("text: " + text + "\n"), std::string::npos) << copied;
    EXPECT_NE(copied.find("hint: secret\n"), std::string::npos) << copied;

    ASSERT_TRUE(clear_decided());
    const std::string cleared = probe();
    EXPECT_NE(cleared.find("text: \n"), std::string::npos) << cleared;
    EXPECT_EQ(cleared.find("x-kde-passwordManagerHint"), std::string::npos) << cleared;
  }

  wenvara_test::TempHome home_;
  tovrik_presence::ScriptedProvider confirm_{tovrik_presence::ScriptedProvider::Answer::Confirm};
  core::Services services_;
};

TEST_F(GtkClipboardTest, CopyIsMarkedSensitiveAndClearedWhenUnchanged) {
  expect_marked_then_cleared([this] { EXPECT_GT(copy(), 0); }, "hunter2");
}

// A text the page made (a generated passphrase) goes the same way, and the
// daemon hears nothing of it.
TEST_F(GtkClipboardTest, SensitiveTextIsMarkedAndClearedWhenUnchanged) {
  wenvara_test::FakeDaemon daemon("{}");
  services_.daemon = ipc::Endpoint::at(daemon.socket_path());
  expect_marked_then_cleared(
      [this] {
        EXPECT_GT(token_of(invoke(services_, "copy_sensitive_text", R"({"text":"maple-orbit-7"})")),
                  0);
      },
      "maple-orbit-7");
  EXPECT_TRUE(daemon.requests().empty());
}

TEST_F(GtkClipboardTest, TextTheUserCopiedIsLeftAlone) {
  copy();
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "user text", -1);
  ASSERT_TRUE(clear_decided());
  const std::string after = probe();
  EXPECT_NE(after.find("text: user text\n"), std::string::npos) << after;
}

// While the main thread waits for another program's clipboard text, the
// page's messages and queued clipboard work (a copy, another clear) run on it
// too; none of it may wait for the other, and every command answers.
TEST_F(GtkClipboardTest, CopyDuringAClearOfASlowOwnersTextIsServedAndMarked) {
  const Watchdog watchdog("the clipboard work is stuck on the main thread");
  // Automatic clears only after the checks below; the page's clears act here.
  services_.clipboard_clear_delay = 60s;

  const std::int64_t first = copy();
  ASSERT_GT(first, 0);
  Child owner(SLOW_CLIPBOARD_OWNER_PATH, {"user text", "3000"});
  ASSERT_EQ(owner.read_line(), "owner: ready");

  // The clear of the first copy has to ask the slow program for its text,
  // and the next copy arrives from the main loop, as the page's messages
  // do, once that program has been asked: while the clear waits.
  wenvara_test::FakeDaemon daemon(kRevealed);
  services_.daemon = ipc::Endpoint::at(daemon.socket_path());
  struct Slot {
    core::Services* services;
    Child* owner;
    std::shared_ptr<Pending> copying;
    bool watching = true;
  } slot{&services_, &owner, nullptr};
  GIOChannel* owner_out = g_io_channel_unix_new(owner.out);
  const guint watch = g_io_add_watch(
      owner_out, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP),
      [](GIOChannel*, GIOCondition, gpointer data) -> gboolean {
        auto* s = static_cast<Slot*>(data);
        const std::string line = s->owner->read_line();
        if (line == "owner: asked") {
          s->copying = start(*s->services, "reveal_secret", kCopy);
        } else if (!line.empty()) {
          return G_SOURCE_CONTINUE;
        }
        s->watching = false;
        return G_SOURCE_REMOVE;
      },
      &slot);
  g_io_channel_unref(owner_out);
  auto clearing = start(services_, "clear_clipboard_if_ours",
                        fmt::format(R"({{"expectedChangeCount":{}}})", first));
  const bool asked = pump_until([&] { return !slot.watching; }, kEventLimit);
  if (slot.watching) g_source_remove(watch);
  std::shared_ptr<Pending>& copying = slot.copying;
  ASSERT_TRUE(asked && copying != nullptr) << "the clear never asked the other program";
  const std::int64_t second = token_of(answer_of(*copying));
  EXPECT_EQ(second, first + 1);
  const core::Reply cleared = answer_of(*clearing);
  EXPECT_TRUE(cleared.ok) << cleared.json.view();
  EXPECT_EQ(cleared.json, "null");

  const std::string copied = probe();
  EXPECT_NE(copied.find("text: hunter2\n"), std::string::npos) << copied;
  EXPECT_NE(copied.find("hint: secret\n"), std::string::npos) << copied;
  EXPECT_TRUE(pump_until([&] { return owner.ended(); }, kEventLimit));  // it lost the clipboard

  // The stale clear left the new copy's record alone: its own clear acts.
  const core::Reply own = invoke(services_, "clear_clipboard_if_ours",
                                 fmt::format(R"({{"expectedChangeCount":{}}})", second));
  EXPECT_EQ(own.json, "null");
  const std::string after = probe();
  EXPECT_NE(after.find("text: \n"), std::string::npos) << after;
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
