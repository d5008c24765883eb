/*
 * A move-only byte buffer that zeroes its written bytes before giving memory back. Growth copies
 * into a new block and sends the old one through release(), the same path that move assignment
 * takes.
 */
#include "tovrik_import/wiped_bytes.hpp"

#include <cstring>
#include <memory>
#include <utility>

#include "tovrik_proto/secret_string.hpp"

namespace tovrik_import {

WipedBytes::WipedBytes(WipedBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

WipedBytes& WipedBytes::operator=(WipedBytes&& other) noexcept {
  // On self-move, release() would destroy the very contents to be kept.
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void WipedBytes::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  char* larger = std::allocator<char>{}.allocate(capacity);
  if (size_ > 0) std::memcpy(larger, data_, size_);
  // release() resets the size to zero, so it is saved across the call.
  const std::size_t kept = size_;
  release();
  data_ = larger;
  size_ = kept;
  capacity_ = capacity;
}

void WipedBytes::append(std::string_view bytes) {
  // Grows to the exact need: 3 bytes held plus 5 appended reserves 8.
  if (bytes.size() > spare_size()) reserve(size_ + bytes.size());
  if (!bytes.empty()) std::memcpy(spare(), bytes.data(), bytes.size());
  size_ += bytes.size();
}

void WipedBytes::release() noexcept {
  if (data_ != nullptr) {
    // Only the bytes written ever held anything: wiping the rest would bring
    // pages of an unused reserve into memory for nothing.
#ifdef WENVARA_TEST_HOOKS
    tovrik_proto::wipe_hook::released(data_, size_);
#endif
    explicit_bzero(data_, size_);
    // The allocator must be given the same count that was allocated, hence the capacity and not
    // the size.
    std::allocator<char>{}.deallocate(data_, capacity_);
  }
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace tovrik_import
