#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "clipboard/clipboard_service.hpp"
#include "clipboard/clipboard_state.hpp"

namespace wenvara_ui_lib::clipboard {

// Runs clipboard work where the system clipboard may be used: the GTK
// clipboard only on the GTK main thread, a fake in place.
class ClipboardHost {
 public:
  virtual ~ClipboardHost() = default;
  // Runs `op` with the clipboard and waits for it, a bounded time. An error
  // means `op` did not run in time: either it never runs, or it finishes
  // later on its own. `op` is copied, so it holds (not borrows) whatever it
  // still uses then. An exception thrown by `op` reaches the caller. `op`
  // must not wait itself: no nested main loop, no blocking read.
  virtual std::expected<void, std::string> run(const std::function<void(Clipboard&)>& op) = 0;
  // The clipboard's text, read where the clipboard lives and waited for a
  // bounded time; an error when it holds no text or did not answer in time.
  // No lock of the caller may be held: the read may take a while. (Named
  // apart from `Clipboard::read_text`, which a fake may implement too.)
  virtual std::expected<tovrik_proto::SecretString, std::string> fetch_text();
};

// The write bookkeeping against the attached clipboard. These block while
// the clipboard is used: call them from the blocking pool, never while
// holding a lock. Without a clipboard a write fails with "clipboard write
// failed: {}" and a clear does nothing.
[[nodiscard]] std::expected<std::int64_t, std::string> write_secret(ClipboardService& clipboard,
                                                                    std::string_view text);
[[nodiscard]] std::expected<void, std::string> clear_if_matches(ClipboardService& clipboard,
                                                                std::int64_t token);
// Clears the clipboard if it still holds the latest write, whatever its
// token: for locking the vault and quitting.
[[nodiscard]] std::expected<void, std::string> clear_last_write(ClipboardService& clipboard);

}  // namespace wenvara_ui_lib::clipboard
