#include "tovrik_import/budget.hpp"

#include <algorithm>

namespace tovrik_import {
namespace {

// A reading may take four times the bytes read, 64 MiB, 1 KiB an entry and
// 256 bytes a field or URL that a draft keeps.
// The bytes read stay in memory while the readers work, so three times them
// are left for what the readers make. Of the 64 MiB the program's own pages
// and the allocator's slack take the rest.
constexpr std::uint64_t kReadTimes = 3;
constexpr std::uint64_t kFixedBytes = std::uint64_t{40} << 20;
// An entry's own structures (its draft or skipped entry, its place in the
// lists) with a short title and value; anything longer is charged. The rest
// of the kibibyte goes to the batch and the preview made of the drafts.
constexpr std::uint64_t kEntryBytes = 768;
// A field or URL of a kept draft: its record, its name, label and value or
// URL. The rest of the 256 bytes goes to its line in the preview and the
// reply.
constexpr std::uint64_t kFieldBytes = 192;

// glibc's allocator: an 8-byte header, 16-byte steps, 32 bytes at least.
constexpr std::size_t kHeader = 8;
constexpr std::size_t kStep = 16;
constexpr std::size_t kSmallest = 32;

}  // namespace

Budget::Budget(std::uint64_t bytes_read) noexcept : left_(kReadTimes * bytes_read + kFixedBytes) {}

void Budget::read_more(std::uint64_t bytes) noexcept {
  left_ += kReadTimes * bytes;
}

void Budget::entry() noexcept {
  left_ += kEntryBytes;
}

void Budget::fields(std::uint64_t n) noexcept {
  left_ += kFieldBytes * n;
}

bool Budget::drop_fields(std::uint64_t n) noexcept {
  return charge(kFieldBytes * n);
}

bool Budget::charge(std::uint64_t bytes) noexcept {
  if (spent_ || bytes > left_) {
    spent_ = true;
    return false;
  }
  left_ -= bytes;
  return true;
}

void Budget::refund(std::uint64_t bytes) noexcept {
  left_ += bytes;
}

std::size_t block_bytes(std::size_t size) noexcept {
  if (size == 0) return 0;
  return std::max(kSmallest, (size + kHeader + kStep - 1) / kStep * kStep);
}

std::size_t heap_bytes(const std::string& text) noexcept {
  const auto* self = reinterpret_cast<const char*>(&text);
  const bool inline_text = text.data() >= self && text.data() < self + sizeof text;
  return inline_text ? 0 : block_bytes(text.capacity() + 1);
}

std::size_t heap_bytes(const std::optional<std::string>& text) noexcept {
  return text ? heap_bytes(*text) : 0;
}

std::size_t heap_bytes(const tovrik_proto::SecretString& text) noexcept {
  return block_bytes(text.capacity());
}

}  // namespace tovrik_import
