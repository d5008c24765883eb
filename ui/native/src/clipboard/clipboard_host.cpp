#include "clipboard/clipboard_host.hpp"

#include <fmt/format.h>

namespace wenvara_ui_lib::clipboard {
namespace {

constexpr std::string_view kUnavailable = "no clipboard: the GTK main loop is not running";

}  // namespace

std::expected<std::int64_t, std::string> write_secret(ClipboardService& clipboard,
                                                      std::string_view text) {
  ClipboardHost* h = clipboard.host.load();
  if (h == nullptr) return std::unexpected(fmt::format("clipboard write failed: {}", kUnavailable));
  std::expected<std::int64_t, std::string> result;
  auto ran = h->run([&](Clipboard& c) { result = clipboard.book.write_secret(c, text); });
  if (!ran) return std::unexpected(fmt::format("clipboard write failed: {}", ran.error()));
  return result;
}

std::expected<void, std::string> clear_if_matches(ClipboardService& clipboard, std::int64_t token) {
  ClipboardHost* h = clipboard.host.load();
  // A clipboard that cannot be reached counts as one that cannot be read:
  // nothing happens and the record stays for a later clear.
  if (h == nullptr) return {};
  std::expected<void, std::string> result;
  if (!h->run([&](Clipboard& c) { result = clipboard.book.clear_if_matches(c, token); })) return {};
  return result;
}

std::expected<void, std::string> clear_last_write(ClipboardService& clipboard) {
  const auto token = clipboard.book.last_token();
  if (!token) return {};
  return clear_if_matches(clipboard, *token);
}

}  // namespace wenvara_ui_lib::clipboard
