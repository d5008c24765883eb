#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/secret_string.hpp"

namespace wenvara_test {

// Records every block of wiping storage released while it lives, with its
// contents just before the wipe, so a test can tell that a value was held in
// wiping storage (and over how much capacity) without reading freed memory.
// One at a time per process; test builds only.
class WipeWatch {
 public:
  struct Block {
    std::string bytes;  // the whole capacity, as it was before the wipe
  };

  WipeWatch() {
    std::lock_guard lock(mutex());
    blocks().clear();
    tovrik_proto::wipe_hook::set_observer(&observe);
  }
  ~WipeWatch() { tovrik_proto::wipe_hook::set_observer(nullptr); }
  WipeWatch(const WipeWatch&) = delete;
  WipeWatch& operator=(const WipeWatch&) = delete;

  // The capacities of the released blocks that held `needle`.
  [[nodiscard]] std::vector<std::size_t> capacities_holding(std::string_view needle) const {
    std::lock_guard lock(mutex());
    std::vector<std::size_t> sizes;
    for (const Block& b : blocks())
      if (b.bytes.find(needle) != std::string::npos) sizes.push_back(b.bytes.size());
    return sizes;
  }
  [[nodiscard]] bool wiped(std::string_view needle) const {
    return !capacities_holding(needle).empty();
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<Block>& blocks() {
    static std::vector<Block> b;
    return b;
  }
  static void observe(const char* data, std::size_t size) noexcept {
    try {
      std::lock_guard lock(mutex());
      blocks().push_back({std::string(data, size)});
    } catch (...) {
    }
  }
};

}  // namespace wenvara_test
