#include "clipboard/clipboard_host.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <fmt/format.h>

namespace wenvara_ui_lib::clipboard {
namespace {

constexpr std::string_view kUnavailable = "no clipboard: the GTK main loop is not running";

}  // namespace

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

std::expected<std::int64_t, std::string> write_secret(ClipboardService& clipboard,
                                                      std::string_view text) {
  ClipboardHost* h = clipboard.host.load();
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
  portable::WriteBook& book = clipboard.book;
  auto ran = h->run([write, &book](Clipboard& c) {
    auto token = book.write_secret(c, write->text.view());
    write->text.clear();
    std::lock_guard lock(write->mutex);
    // Nobody learned this token, so nobody would clear the value: take it
    // off again right away.
    if (write->gave_up && token) (void)book.clear_if_matches(c, *token);
    write->result = std::move(token);
  });
  std::lock_guard lock(write->mutex);
  if (!ran && !write->result) {
    write->gave_up = true;
    return std::unexpected(fmt::format("clipboard write failed: {}", ran.error()));
  }
  return std::move(*write->result);
}

std::expected<void, std::string> clear_if_matches(ClipboardService& clipboard, std::int64_t token) {
  ClipboardHost* h = clipboard.host.load();
  // A clipboard that cannot be reached counts as one that cannot be read:
  // nothing happens and the record stays for a later clear.
  if (h == nullptr) return {};
  portable::WriteBook& book = clipboard.book;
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
  auto ran = h->run([clear, token, &book](Clipboard& c) {
    clear->result = book.clear_if_read_matches(c, token, clear->text);
  });
  if (!ran) return {};
  return clear->result;
}

std::expected<void, std::string> clear_last_write(ClipboardService& clipboard) {
  const auto token = clipboard.book.last_token();
  if (!token) return {};
  return clear_if_matches(clipboard, *token);
}

}  // namespace wenvara_ui_lib::clipboard
