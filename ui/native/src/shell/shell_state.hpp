#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace wenvara_ui_lib::shell {

// What the windows and the pages share while the program runs; any thread.
class ShellState {
 public:
  // The quick-access chord that start-up managed to register, such as
  // "CmdOrCtrl+Shift+Space", or the desktop's own description of the keys it
  // assigned; none when no chord was registered or the desktop took its keys
  // away.
  void set_active_shortcut(std::optional<std::string> chord) {
    std::lock_guard lock(mutex_);
    chord_ = std::move(chord);
  }
  [[nodiscard]] std::optional<std::string> active_shortcut() const {
    std::lock_guard lock(mutex_);
    return chord_;
  }

  // While set, the small windows stay open when they lose the focus: the page
  // sets it around a copy or biometric unlock whose system prompt takes the
  // focus. Returns the previous value.
  bool set_blur_hide_suspended(bool suspended) {
    return blur_hide_suspended_.exchange(suspended, std::memory_order_relaxed);
  }
  [[nodiscard]] bool blur_hide_suspended() const {
    return blur_hide_suspended_.load(std::memory_order_relaxed);
  }
  // Whether a small window whose focus changed to `focused` hides now.
  [[nodiscard]] bool hides_on_focus_change(bool focused) const {
    return !focused && !blur_hide_suspended();
  }

  // Ids of the page's event listeners; the page keeps the callbacks.
  std::uint32_t next_listener_id() { return next_listener_id_.fetch_add(1); }

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> chord_;
  std::atomic<bool> blur_hide_suspended_{false};
  std::atomic<std::uint32_t> next_listener_id_{1};
};

}  // namespace wenvara_ui_lib::shell
