#pragma once

#include <cstddef>
#include <string_view>

namespace tovrik_import {

// A growable byte buffer for decompressed file contents: every block it lets
// go of, the old one as it grows included, has its written bytes wiped first.
// Unlike a vector it leaves spare capacity uninitialised, so a decoder can
// write into it directly; bytes written there count once grow_into_spare()
// is told of them.
class WipedBytes {
 public:
  WipedBytes() = default;
  ~WipedBytes() { release(); }
  WipedBytes(WipedBytes&& other) noexcept;
  WipedBytes& operator=(WipedBytes&& other) noexcept;
  WipedBytes(const WipedBytes&) = delete;
  WipedBytes& operator=(const WipedBytes&) = delete;

  // Makes room for at least `capacity` bytes, keeping the contents.
  void reserve(std::size_t capacity);
  void append(std::string_view bytes);
  // After writing `count` bytes into the spare capacity.
  void grow_into_spare(std::size_t count) noexcept { size_ += count; }
  // Wipes and frees everything now.
  void release() noexcept;

  [[nodiscard]] char* spare() noexcept { return data_ + size_; }
  [[nodiscard]] std::size_t spare_size() const noexcept { return capacity_ - size_; }
  [[nodiscard]] const char* data() const noexcept { return data_; }
  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  [[nodiscard]] std::size_t capacity() const noexcept { return capacity_; }
  [[nodiscard]] std::string_view view() const noexcept { return {data_, size_}; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tovrik_import
