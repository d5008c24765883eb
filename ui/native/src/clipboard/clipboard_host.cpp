#include "clipboard/clipboard_host.hpp"

#include <atomic>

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

std::expected<std::int64_t, std::string> write_secret(std::string_view text) {
  ClipboardHost* h = host();
  if (h == nullptr) return std::unexpected(fmt::format("clipboard write failed: {}", kUnavailable));
  std::expected<std::int64_t, std::string> result;
  auto ran = h->run([&](Clipboard& c) { result = write_secret(c, text); });
  if (!ran) return std::unexpected(fmt::format("clipboard write failed: {}", ran.error()));
  return result;
}

std::expected<void, std::string> clear_if_matches(std::int64_t token) {
  ClipboardHost* h = host();
  // A clipboard that cannot be reached counts as one that cannot be read:
  // nothing happens and the record stays for a later clear.
  if (h == nullptr) return {};
  std::expected<void, std::string> result;
  if (!h->run([&](Clipboard& c) { result = clear_if_matches(c, token); })) return {};
  return result;
}

std::expected<void, std::string> clear_last_write() {
  const auto token = portable::book().last_token();
  if (!token) return {};
  return clear_if_matches(*token);
}

}  // namespace wenvara_ui_lib::clipboard
