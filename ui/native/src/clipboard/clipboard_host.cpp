#include "clipboard/clipboard_host.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <fmt/format.h>

namespace wenvara_ui_lib::clipboard {
namespace {

constexpr std::string_view kUnavailable = "no clipboard: the GTK main loop is not running";

std::atomic<ClipboardHost*> attached{nullptr};
std::atomic<ClipboardHost*> injected{nullptr};

ClipboardHost* host() {
  ClipboardHost* h = injected.load();
  return h != nullptr ? h : attached.load();
}

}  // namespace

ClipboardHost* system_host() {
  return attached.load();
}

void set_system_host(ClipboardHost* h) {
  attached.store(h);
}

void testing::set_host(ClipboardHost* h) {
  injected.store(h);
}

std::expected<tovrik_proto::SecretString, std::string> ClipboardHost::fetch_text() {
  struct Read {
    std::expected<tovrik_proto::SecretString, std::string> text =
        std::unexpected(std::string("no clipboard"));
  };
  auto read = std::make_shared<Read>();
  if (auto ran = run([read](Clipboard& c) { read->text = c.read_text(); }); !ran) {
    return std::unexpected(ran.error());
  }
  return std::move(read->text);
}

std::expected<std::int64_t, std::string> write_secret(std::string_view text) {
  ClipboardHost* h = host();
  if (h == nullptr) return std::unexpected(fmt::format("clipboard write failed: {}", kUnavailable));
  // Shared with the work on the clipboard's thread, which may finish after
  // this call has given up waiting for it.
  struct Write {
    explicit Write(std::string_view t) : text(t) {}
    tovrik_proto::SecretString text;
    std::mutex mutex;
    std::optional<std::expected<std::int64_t, std::string>> result;
    bool gave_up = false;
  };
  auto write = std::make_shared<Write>(text);
  auto ran = h->run([write](Clipboard& c) {
    auto token = write_secret(c, write->text.view());
    write->text.clear();
    std::lock_guard lock(write->mutex);
    // Nobody learned this token, so nobody would clear the value: take it
    // off again right away.
    if (write->gave_up && token) (void)clear_if_matches(c, *token);
    write->result = std::move(token);
  });
  std::lock_guard lock(write->mutex);
  if (!ran && !write->result) {
    write->gave_up = true;
    return std::unexpected(fmt::format("clipboard write failed: {}", ran.error()));
  }
  return std::move(*write->result);
}

std::expected<void, std::string> clear_if_matches(std::int64_t token) {
  ClipboardHost* h = host();
  // A clipboard that cannot be reached counts as one that cannot be read:
  // nothing happens and the record stays for a later clear.
  if (h == nullptr) return {};
  portable::WriteBook& book = portable::book();
  if (book.last_token() != token) return {};
  // Read without any lock held, then compare and clear on the clipboard's
  // thread; a write made meanwhile is left alone.
  auto current = h->fetch_text();
  if (!current) return {};
  struct Clear {
    explicit Clear(tovrik_proto::SecretString t) : text(std::move(t)) {}
    tovrik_proto::SecretString text;
    std::expected<void, std::string> result;
  };
  auto clear = std::make_shared<Clear>(std::move(*current));
  auto ran = h->run([clear, token](Clipboard& c) {
    clear->result = portable::book().clear_if_read_matches(c, token, clear->text);
  });
  if (!ran) return {};
  return clear->result;
}

std::expected<void, std::string> clear_last_write() {
  const auto token = portable::book().last_token();
  if (!token) return {};
  return clear_if_matches(*token);
}

}  // namespace wenvara_ui_lib::clipboard
