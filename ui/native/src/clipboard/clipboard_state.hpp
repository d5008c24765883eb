#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "tovrik_proto/secret_string.hpp"

namespace wenvara_ui_lib::clipboard {

// The system clipboard as the write bookkeeping needs it. Errors are the
// clipboard's own description, never the text.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Sets the content to `text` as Unicode text.
  virtual std::expected<void, std::string> write_text(std::string_view text) = 0;
  // The content as text; an error when it holds no text or cannot be opened.
  virtual std::expected<tovrik_proto::SecretString, std::string> read_text() = 0;
  // Sets the content to the empty text.
  virtual std::expected<void, std::string> clear() = 0;
};

namespace portable {

using Digest = std::array<unsigned char, 32>;

// SHA-256 of the text's bytes. Only the digest of a copied value is kept, so
// telling our write from another needs no copy of the value.
[[nodiscard]] Digest sha256(std::string_view text);

// The record of the most recent successful write. Its digest is wiped
// whenever the record is dropped.
struct LastWrite {
  Digest sha256{};
  std::int64_t counter = 0;

  LastWrite(const Digest& digest, std::int64_t token) : sha256(digest), counter(token) {}
  LastWrite(const LastWrite&) = delete;
  LastWrite& operator=(const LastWrite&) = delete;
  ~LastWrite();
};

// The write counter and the last-write record, each behind its own lock; the
// two locks are never held together.
//
// No lock is held while the clipboard is read: on GTK a read may serve the
// main loop meanwhile, and work it dispatches (another copy, another clear)
// takes these locks on the same thread. So a clear checks its token, reads
// without a lock, then takes the record's lock to compare and clear; a write
// made while it read has replaced the record by then, and the clear leaves
// that write alone. The record's lock is held across `Clipboard::clear`,
// which must therefore not serve a main loop.
class WriteBook {
 public:
  WriteBook() = default;
  WriteBook(const WriteBook&) = delete;
  WriteBook& operator=(const WriteBook&) = delete;

  // Puts `text` on the clipboard and returns its change token (1, 2, ...;
  // after the largest value 1 again). A failed write uses no token and keeps
  // the previous record.
  [[nodiscard]] std::expected<std::int64_t, std::string> write_secret(Clipboard& clipboard,
                                                                      std::string_view text);

  // Empties the clipboard only while it still holds the text of the write
  // with `token`: the latest write, unchanged since. A clipboard someone else
  // has written to is left alone and the record forgotten; a clipboard without
  // text is left alone and the record kept for a later try.
  [[nodiscard]] std::expected<void, std::string> clear_if_matches(Clipboard& clipboard,
                                                                  std::int64_t token);

  // The second half of `clear_if_matches`, for a clipboard read elsewhere:
  // `current` is the text read after the record held `token`. Wipes
  // `current`.
  [[nodiscard]] std::expected<void, std::string> clear_if_read_matches(
      Clipboard& clipboard, std::int64_t token, tovrik_proto::SecretString& current);

  // The token of the latest write still on record; none when there is none.
  [[nodiscard]] std::optional<std::int64_t> last_token();

 private:
  std::int64_t next_token();

  std::mutex counter_mutex_;
  std::int64_t counter_ = 0;
  std::mutex last_write_mutex_;
  std::optional<LastWrite> last_write_;
};

}  // namespace portable

}  // namespace wenvara_ui_lib::clipboard
