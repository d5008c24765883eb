#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/secret_string.hpp"

namespace wenvara_test {

// Watches the blocks the zeroing allocator releases while it lives (test
// builds only): `wiped(text)` says whether a block holding `text` went
// through the wiping path. One watch at a time.
class WipeWatch {
 public:
  WipeWatch() {
    std::lock_guard lock(mutex());
    blocks().clear();
    tovrik_proto::wipe_hook::set_observer(&observe);
  }
  ~WipeWatch() { tovrik_proto::wipe_hook::set_observer(nullptr); }
  WipeWatch(const WipeWatch&) = delete;
  WipeWatch& operator=(const WipeWatch&) = delete;

  // How many released blocks held `text`.
  [[nodiscard]] std::size_t wiped(std::string_view text) const {
    std::lock_guard lock(mutex());
    std::size_t n = 0;
    for (const std::string& b : blocks()) {
      if (b.find(text) != std::string::npos) ++n;
    }
    return n;
  }

 private:
  static void observe(const char* block, std::size_t size) noexcept {
    try {
      std::lock_guard lock(mutex());
      blocks().emplace_back(block, size);
    } catch (...) {
    }
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::string>& blocks() {
    static std::vector<std::string> b;
    return b;
  }
};

}  // namespace wenvara_test
