#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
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

// A byte string that wipes its storage on release. Unlike std::string it has
// no inline buffer, so even short texts live in memory that is wiped. Only
// the bytes it holds are wiped, in every block it lets go of (the old one as
// it grows included): its size never shrinks but to nothing, by clear(),
// which wipes them at once, so no byte past its size was ever written. The
// spare room is left untouched, so a block that grew to twice its contents
// does not bring pages it never used into memory.
class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string_view text) { append(text); }
  SecretString(const SecretString& other) { append(other.view()); }
  SecretString(SecretString&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  SecretString& operator=(const SecretString& other) {
    if (this != &other) {
      clear();
      append(other.view());
    }
    return *this;
  }
  // The old storage is wiped and freed.
  SecretString& operator=(SecretString&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ~SecretString() { release(); }

  void append(std::string_view text) { append(text.data(), text.size()); }
  // `data` may point into this string's own bytes: as the string grows they
  // move with it, and are copied from their new place.
  void append(const char* data, std::size_t n) {
    if (n == 0) return;
    if (n > capacity_ - size_) {
      const std::less_equal<const char*> at_or_before;
      const bool own =
          data_ != nullptr && at_or_before(data_, data) && at_or_before(data + n, data_ + size_);
      const std::size_t offset = own ? static_cast<std::size_t>(data - data_) : 0;
      grow(size_ + n);
      if (own) data = data_ + offset;
    }
    std::memcpy(data_ + size_, data, n);
    size_ += n;
  }
  void push_back(char c) { append(&c, 1); }
  // Makes room for `n` bytes in all, so that appending up to them moves nothing.
  void reserve(std::size_t n) {
    if (n > capacity_) move_to(n);
  }
  // Keeps the capacity; the dropped bytes are wiped at once.
  void clear() noexcept {
#ifdef WENVARA_TEST_HOOKS
    // Kept storage is wiped as freed storage is, and shown to the same watch.
    if (capacity_ > 0) wipe_hook::released(data_, capacity_);
#endif
    if (size_ > 0) explicit_bzero(data_, size_);
    size_ = 0;
  }

  [[nodiscard]] std::string_view view() const noexcept {
    return {data_, size_};
  }
  [[nodiscard]] const char* data() const noexcept {
    return data_;
  }
  [[nodiscard]] char* data() noexcept {
    return data_;
  }
  [[nodiscard]] std::size_t size() const noexcept {
    return size_;
  }
  [[nodiscard]] bool empty() const noexcept {
    return size_ == 0;
  }
  [[nodiscard]] std::size_t capacity() const noexcept {
    return capacity_;
  }

  friend bool operator==(const SecretString& a, const SecretString& b) noexcept {
    return a.view() == b.view();
  }
  friend bool operator==(const SecretString& a, std::string_view b) noexcept {
    return a.view() == b;
  }

 private:
  // Twice the room, or what is needed when that is more.
  void grow(std::size_t needed) {
    move_to(std::max(needed, 2 * capacity_));
  }
  void move_to(std::size_t capacity) {
    char* larger = std::allocator<char>{}.allocate(capacity);
    if (size_ > 0) std::memcpy(larger, data_, size_);
    const std::size_t kept = size_;
    release();
    data_ = larger;
    size_ = kept;
    capacity_ = capacity;
  }
  void release() noexcept {
    if (data_ == nullptr) return;
#ifdef WENVARA_TEST_HOOKS
    wipe_hook::released(data_, capacity_);
#endif
    if (size_ > 0) explicit_bzero(data_, size_);
    std::allocator<char>{}.deallocate(data_, capacity_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tovrik_proto
