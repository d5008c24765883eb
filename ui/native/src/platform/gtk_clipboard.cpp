#include "platform/gtk_clipboard.hpp"

#include <gtk/gtk.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "clipboard/clipboard_host.hpp"

namespace wenvara_ui_lib::platform {

using clipboard::Clipboard;
using clipboard::ClipboardHost;
namespace {

// Clipboard managers that honour this target leave the value out of their
// history.
constexpr const char* kSensitivityTarget = "x-kde-passwordManagerHint";
constexpr const char* kSensitivityValue = "secret";
constexpr guint kTextInfo = 0;
constexpr guint kSensitivityInfo = 1;

// How long a task waits for the main thread to take its work up, and then
// for that work to end. The work itself never waits, so the second is ample.
constexpr auto kHopStartTimeout = std::chrono::seconds(3);
constexpr auto kHopRunTimeout = std::chrono::seconds(3);
// How long a task waits for another program to hand over the clipboard's text.
constexpr auto kReadTimeout = std::chrono::seconds(5);

GtkClipboard* system_clipboard() {
  return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

// The text of our latest write while GTK still offers it; GTK lets go of it
// (see `release`) once the clipboard is set again, by us or another program.
// Main thread only.
const tovrik_proto::SecretString* offered = nullptr;

// The value offered on the clipboard, owned by GTK until it is replaced.
void offer(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data) {
  if (info == kSensitivityInfo) {
    gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                           reinterpret_cast<const guchar*>(kSensitivityValue),
                           static_cast<gint>(std::strlen(kSensitivityValue)));
    return;
  }
  const auto* text = static_cast<const tovrik_proto::SecretString*>(data);
  gtk_selection_data_set_text(selection, text->data(), static_cast<gint>(text->size()));
}

void release(GtkClipboard*, gpointer data) {
  auto* text = static_cast<tovrik_proto::SecretString*>(data);
  if (offered == text) offered = nullptr;
  delete text;  // wipes
}

// Our latest write, when it is still what the clipboard holds. GTK knows
// whether it still offers our data; the X server, asked without a main loop,
// confirms no other program has taken the clipboard a moment ago.
const tovrik_proto::SecretString* still_ours() {
  if (offered == nullptr) return nullptr;
  GdkWindow* owner =
      gdk_selection_owner_get_for_display(gdk_display_get_default(), GDK_SELECTION_CLIPBOARD);
  return owner != nullptr ? offered : nullptr;
}

// The GTK clipboard; only ever used on the GTK main thread. Nothing here
// serves the main loop: another program's text is read through `GtkHost`.
class GtkTextClipboard final : public Clipboard {
 public:
  std::expected<void, std::string> write_text(std::string_view text) override {
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, kTextInfo);
    gtk_target_list_add(list, gdk_atom_intern_static_string(kSensitivityTarget), 0,
                        kSensitivityInfo);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);

    auto* copy = new tovrik_proto::SecretString(text);
    const gboolean set = gtk_clipboard_set_with_data(
        system_clipboard(), targets, static_cast<guint>(count), &offer, &release, copy);
    gtk_target_table_free(targets, count);
    if (set == FALSE) {
      delete copy;
      return std::unexpected(std::string("could not take ownership of the clipboard"));
    }
    offered = copy;
    return {};
  }

  // Our own write, known without asking anyone. Reading another program's
  // text waits for it, so that is left to `GtkHost::fetch_text`; here it is
  // a clipboard that cannot be read right now.
  std::expected<tovrik_proto::SecretString, std::string> read_text() override {
    if (const auto* ours = still_ours()) return tovrik_proto::SecretString(ours->view());
    return std::unexpected(std::string("another program holds the clipboard"));
  }

  std::expected<void, std::string> clear() override {
    gtk_clipboard_set_text(system_clipboard(), "", 0);
    return {};
  }
};

// One piece of work handed to the main thread. Queued work that times out is
// abandoned and never runs; work that has started finishes on its own.
struct Hop {
  enum class State { Queued, Running, Done, Abandoned };
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::Queued;
  std::function<void(Clipboard&)> op;
  std::exception_ptr failure;
};

// A read of another program's text, answered by GTK on the main thread
// whenever that program answers; the waiting task may have left by then.
struct PendingRead {
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<std::expected<tovrik_proto::SecretString, std::string>> text;

  void answer(std::expected<tovrik_proto::SecretString, std::string> result) {
    {
      std::lock_guard lock(mutex);
      text = std::move(result);
    }
    answered.notify_all();
  }
};

void on_text(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<std::shared_ptr<PendingRead>> read(
      static_cast<std::shared_ptr<PendingRead>*>(data));
  if (text == nullptr) {
    (*read)->answer(std::unexpected(std::string("the clipboard holds no text")));
    return;
  }
  const std::size_t length = std::strlen(text);
  (*read)->answer(tovrik_proto::SecretString(std::string_view(text, length)));
  // GTK frees its buffer after this call; it may hold our own value.
  explicit_bzero(const_cast<gchar*>(text), length);
}

class GtkHost final : public ClipboardHost {
 public:
  explicit GtkHost(std::thread::id main) : main_(main) {}

  std::expected<void, std::string> run(const std::function<void(Clipboard&)>& op) override {
    if (std::this_thread::get_id() == main_) {
      op(clipboard_);
      return {};
    }
    auto hop = std::make_shared<Hop>();
    hop->op = op;
    // An idle source on the default context always runs on the thread that
    // iterates it; g_main_context_invoke would run the work right here when
    // the main thread is not inside its loop.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_HIGH_IDLE);
    g_source_set_callback(source, &GtkHost::on_main, new Entry{this, hop}, &GtkHost::drop);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);

    std::unique_lock lock(hop->mutex);
    if (!hop->changed.wait_for(lock, kHopStartTimeout,
                               [&] { return hop->state != Hop::State::Queued; })) {
      hop->state = Hop::State::Abandoned;
      return std::unexpected(std::string("the GTK main loop did not answer"));
    }
    if (!hop->changed.wait_for(lock, kHopRunTimeout,
                               [&] { return hop->state == Hop::State::Done; })) {
      return std::unexpected(std::string("the clipboard work did not finish in time"));
    }
    if (hop->failure) std::rethrow_exception(hop->failure);
    return {};
  }

  std::expected<tovrik_proto::SecretString, std::string> fetch_text() override {
    auto read = std::make_shared<PendingRead>();
    const bool on_main = std::this_thread::get_id() == main_;
    auto ran = run([read, on_main](Clipboard& c) {
      auto ours = c.read_text();
      // On the main thread nothing may wait for another program.
      if (ours || on_main) return read->answer(std::move(ours));
      gtk_clipboard_request_text(system_clipboard(), &on_text,
                                 new std::shared_ptr<PendingRead>(read));
    });
    if (!ran) return std::unexpected(ran.error());
    std::unique_lock lock(read->mutex);
    if (!read->answered.wait_for(lock, kReadTimeout, [&] { return read->text.has_value(); })) {
      return std::unexpected(std::string("the clipboard's owner did not answer in time"));
    }
    return std::move(*read->text);
  }

 private:
  struct Entry {
    GtkHost* host;
    std::shared_ptr<Hop> hop;
  };

  static gboolean on_main(gpointer data) {
    auto* entry = static_cast<Entry*>(data);
    Hop& hop = *entry->hop;
    {
      std::lock_guard lock(hop.mutex);
      if (hop.state == Hop::State::Abandoned) return G_SOURCE_REMOVE;
      hop.state = Hop::State::Running;
    }
    hop.changed.notify_all();
    std::exception_ptr failure;
    try {
      hop.op(entry->host->clipboard_);
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard lock(hop.mutex);
      hop.failure = failure;
      hop.state = Hop::State::Done;
    }
    hop.changed.notify_all();
    return G_SOURCE_REMOVE;
  }

  static void drop(gpointer data) { delete static_cast<Entry*>(data); }

  std::thread::id main_;
  GtkTextClipboard clipboard_;
};

std::unique_ptr<GtkHost>& host_slot() {
  static std::unique_ptr<GtkHost> slot;
  return slot;
}

}  // namespace

void attach_gtk_clipboard(clipboard::ClipboardService& clipboard) {
  // One host for the process: a task may still be using an earlier one.
  if (!host_slot()) host_slot() = std::make_unique<GtkHost>(std::this_thread::get_id());
  clipboard.host.store(host_slot().get());
}

void detach_gtk_clipboard(clipboard::ClipboardService& clipboard) {
  clipboard.host.store(nullptr);
  // Kept alive: a task may still be inside it; queued work finds no loop and
  // is abandoned.
}

}  // namespace wenvara_ui_lib::platform
