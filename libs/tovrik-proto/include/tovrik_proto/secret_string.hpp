#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace tovrik_proto {

#ifdef WENVARA_TEST_HOOKS
namespace wipe_hook {
// Test builds only: shown each wiping block, contents and whole capacity,
// just before it is wiped and freed, so a test can tell that a value lived
// in wiping storage without reading freed memory (tests/support/wipe_watch.hpp).
using Observer = void (*)(const char* block, std::size_t size) noexcept;
void set_observer(Observer observer) noexcept;
void released(const char* block, std::size_t size) noexcept;
}  // namespace wipe_hook
#endif

// Wipes every block it hands back, so buffers that held passphrases, values or
// frames carrying them leave nothing behind in freed memory.
template <class T>
struct ZeroingAllocator {
  using value_type = T;

  ZeroingAllocator() noexcept = default;
  template <class U>
  ZeroingAllocator(const ZeroingAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept {
#ifdef WENVARA_TEST_HOOKS
    wipe_hook::released(reinterpret_cast<const char*>(p), n * sizeof(T));
#endif
    explicit_bzero(p, n * sizeof(T));
    std::allocator<T>{}.deallocate(p, n);
  }

  template <class U>
  bool operator==(const ZeroingAllocator<U>&) const noexcept {
    return true;
  }
};

// A byte string that wipes its storage on release. Unlike std::string it has
// no inline buffer, so even short texts live in memory the allocator wipes.
class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string_view text) { append(text); }
  SecretString(const SecretString&) = default;
  SecretString(SecretString&&) noexcept = default;
  SecretString& operator=(const SecretString&) = default;
  // The old storage goes back through the allocator, which wipes all of it.
  SecretString& operator=(SecretString&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    return *this;
  }
  ~SecretString() = default;

  void append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void append(const char* data, std::size_t n) { bytes_.insert(bytes_.end(), data, data + n); }
  void push_back(char c) { bytes_.push_back(c); }
  void reserve(std::size_t n) { bytes_.reserve(n); }
  // Keeps the capacity; the dropped bytes are wiped at once.
  void clear() noexcept { wipe(); }

  [[nodiscard]] std::string_view view() const noexcept { return {bytes_.data(), bytes_.size()}; }
  [[nodiscard]] const char* data() const noexcept { return bytes_.data(); }
  [[nodiscard]] char* data() noexcept { return bytes_.data(); }
  [[nodiscard]] std::size_t size() const noexcept { return bytes_.size(); }
  [[nodiscard]] bool empty() const noexcept { return bytes_.empty(); }
  [[nodiscard]] std::size_t capacity() const noexcept { return bytes_.capacity(); }

  friend bool operator==(const SecretString& a, const SecretString& b) noexcept {
    return a.view() == b.view();
  }
  friend bool operator==(const SecretString& a, std::string_view b) noexcept {
    return a.view() == b;
  }

 private:
  void wipe() noexcept {
#ifdef WENVARA_TEST_HOOKS
    // Kept storage is wiped as freed storage is, and shown to the same watch.
    if (bytes_.capacity() > 0) wipe_hook::released(bytes_.data(), bytes_.capacity());
#endif
    if (!bytes_.empty()) explicit_bzero(bytes_.data(), bytes_.size());
    bytes_.clear();
  }

  std::vector<char, ZeroingAllocator<char>> bytes_;
};

}  // namespace tovrik_proto
