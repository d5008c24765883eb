#include "clipboard/clipboard_state.hpp"

#include <sodium.h>

#include <fmt/format.h>

#include <limits>

namespace wenvara_ui_lib::clipboard {
namespace portable {

Digest sha256(std::string_view text) {
  // libsodium asks to be initialised before first use; SHA-256 works either way.
  [[maybe_unused]] static const bool ready = sodium_init() >= 0;
  Digest digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()),
                     text.size());
  return digest;
}

LastWrite::~LastWrite() {
  sodium_memzero(sha256.data(), sha256.size());
}

std::int64_t WriteBook::next_token() {
  std::lock_guard lock(counter_mutex_);
  counter_ = counter_ == std::numeric_limits<std::int64_t>::max() ? 1 : counter_ + 1;
  return counter_;
}

std::expected<std::int64_t, std::string> WriteBook::write_secret(Clipboard& clipboard,
                                                                 std::string_view text) {
  // The clipboard is written before any lock is taken.
  if (auto written = clipboard.write_text(text); !written) {
    return std::unexpected(fmt::format("clipboard write failed: {}", written.error()));
  }
  const std::int64_t token = next_token();

  std::lock_guard lock(last_write_mutex_);
  last_write_.reset();  // wipes the previous digest
  last_write_.emplace(sha256(text), token);
  return token;
}

std::expected<void, std::string> WriteBook::clear_if_matches(Clipboard& clipboard,
                                                             std::int64_t token) {
  if (last_token() != token) return {};
  auto current = clipboard.read_text();
  if (!current) return {};  // no text right now; the record stays for a later clear
  return clear_if_read_matches(clipboard, token, *current);
}

std::expected<void, std::string> WriteBook::clear_if_read_matches(
    Clipboard& clipboard, std::int64_t token, tovrik_proto::SecretString& current) {
  std::lock_guard lock(last_write_mutex_);
  // A write made while the clipboard was read has its own clear.
  if (!last_write_ || last_write_->counter != token) {
    current.clear();
    return {};
  }

  Digest digest = sha256(current.view());
  const bool ours = sodium_memcmp(digest.data(), last_write_->sha256.data(), digest.size()) == 0;
  sodium_memzero(digest.data(), digest.size());
  current.clear();
  if (!ours) {
    last_write_.reset();
    return {};
  }

  if (auto cleared = clipboard.clear(); !cleared) {
    return std::unexpected(fmt::format("clipboard clear failed: {}", cleared.error()));
  }
  last_write_.reset();
  return {};
}

std::optional<std::int64_t> WriteBook::last_token() {
  std::lock_guard lock(last_write_mutex_);
  if (!last_write_) return std::nullopt;
  return last_write_->counter;
}

}  // namespace portable

}  // namespace wenvara_ui_lib::clipboard
