/*
 * Keeps a clipboard in memory behind one mutex. Operations passed to run act on the object itself
 * while the lock is held, so the read, write and clear methods take no lock, whereas content and
 * user_copies are for use outside an operation and take it themselves.
 */
#pragma once

#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "clipboard/clipboard_host.hpp"
#include "clipboard/clipboard_state.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace wenvara_test {

// A clipboard that holds text, or nothing for another format; operations run
// in place.
class FakeClipboard final : public wenvara_ui_lib::clipboard::ClipboardHost,
                            public wenvara_ui_lib::clipboard::Clipboard {
 public:
  // The mutex is not recursive, so op must not call run, content or user_copies.
  std::expected<void, std::string> run(const std::function<void(Clipboard&)>& op) override {
    std::lock_guard lock(mutex_);
    op(*this);
    return {};
  }
  std::expected<void, std::string> write_text(std::string_view text) override {
    content_ = std::string(text);
    return {};
  }
  std::expected<tovrik_proto::SecretString, std::string> read_text() override {
    if (!content_) return std::unexpected(std::string("no text"));
    return tovrik_proto::SecretString(*content_);
  }
  std::expected<void, std::string> clear() override {
    // An empty string, not nullopt: reading after a clear succeeds with empty text, while nullopt
    // makes read_text fail.
    content_ = std::string();
    return {};
  }

  std::optional<std::string> content() {
    std::lock_guard lock(mutex_);
    return content_;
  }
  void user_copies(std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    content_ = std::move(text);
  }

 private:
  std::mutex mutex_;
  std::optional<std::string> content_;
};

}  // namespace wenvara_test
