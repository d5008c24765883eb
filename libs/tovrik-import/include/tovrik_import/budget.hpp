#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tovrik_proto/secret_string.hpp"

// What one reading of an export may keep on the heap: the parsed JSON with
// its decoded strings, and every draft, field, URL, tag and skipped entry the
// readers make. Each is charged with what it really takes (its size and the
// blocks it owns) as it is made, so a file whose entries would keep far more
// than its bytes stops as soon as the budget is spent, however it is shaped.

namespace tovrik_import {

class Budget {
 public:
  // Three times the bytes read, plus a fixed allowance.
  explicit Budget(std::uint64_t bytes_read) noexcept;

  // Allows for more bytes read (the inflated member of an archive).
  void read_more(std::uint64_t bytes) noexcept;
  // Allows for the bookkeeping of one more entry: the small structures any
  // entry needs, so that many tiny entries of a small file still fit.
  void entry() noexcept;
  // Allows for `n` more fields or URLs as a draft keeps them: a field's
  // record, name, label and value block, or a URL. Only what a draft keeps
  // counts, so a file cannot buy room with lists the drafts drop.
  void fields(std::uint64_t n) noexcept;
  // Takes back what fields() allowed for `n` fields or URLs of a draft that
  // was dropped; false, and spent from then on, when it is not left.
  bool drop_fields(std::uint64_t n) noexcept;
  // Takes `bytes`; false, and spent from then on, when they are not left.
  bool charge(std::uint64_t bytes) noexcept;
  // Gives back `bytes` charged for a block since freed.
  void refund(std::uint64_t bytes) noexcept;
  [[nodiscard]] bool spent() const noexcept { return spent_; }

 private:
  std::uint64_t left_ = 0;
  bool spent_ = false;
};

// The bytes a heap block of `size` takes, the allocator's header and rounding
// included; none for none.
[[nodiscard]] std::size_t block_bytes(std::size_t size) noexcept;

// The heap a text owns beyond its own size (none while it fits inline).
[[nodiscard]] std::size_t heap_bytes(const std::string& text) noexcept;
[[nodiscard]] std::size_t heap_bytes(const std::optional<std::string>& text) noexcept;
[[nodiscard]] std::size_t heap_bytes(const tovrik_proto::SecretString& text) noexcept;

// What a list's block grew by since it had `capacity_before` elements.
template <class T>
[[nodiscard]] std::size_t growth_bytes(const std::vector<T>& list,
                                       std::size_t capacity_before) noexcept {
  if (list.capacity() == capacity_before) return 0;
  return block_bytes(list.capacity() * sizeof(T)) - block_bytes(capacity_before * sizeof(T));
}

}  // namespace tovrik_import
