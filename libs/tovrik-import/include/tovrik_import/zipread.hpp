#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

#include "tovrik_import/error.hpp"
#include "tovrik_import/wiped_bytes.hpp"

// A strict reader for one member of a zip archive held in memory: it finds
// the member through the central directory (zip64 included), checks it and
// returns its bytes. Every offset and length is checked before it is used.

namespace tovrik_import::zipread {

// The most a member may declare and produce (128 MiB).
inline constexpr std::uint64_t kMaxMemberBytes = 134'217'728;

// Little-endian values; "truncated zip archive" when the value does not lie
// within the bytes.
[[nodiscard]] std::expected<std::uint16_t, ImportError> u16_at(std::string_view bytes,
                                                               std::uint64_t offset);
[[nodiscard]] std::expected<std::uint32_t, ImportError> u32_at(std::string_view bytes,
                                                               std::uint64_t offset);
[[nodiscard]] std::expected<std::uint64_t, ImportError> u64_at(std::string_view bytes,
                                                               std::uint64_t offset);

// A Malformed error with the detail text.
[[nodiscard]] ImportError bad(std::string_view detail);

// What the central directory says about a member, zip64 values applied.
struct Entry {
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint64_t local_header_offset = 0;
};

// The central directory entry named exactly `name` (the first of that name).
[[nodiscard]] std::expected<Entry, ImportError> find_entry(std::string_view archive,
                                                           std::string_view name);

// The member's data range after its local header: [offset, offset + size).
struct DataRange {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};
// Refuses encrypted and oversized entries, then checks the local header.
[[nodiscard]] std::expected<DataRange, ImportError> data_range(std::string_view archive,
                                                               const Entry& entry);

// Stored or raw-deflate data, at most kMaxMemberBytes, checked against the
// declared size and the CRC-32.
[[nodiscard]] std::expected<WipedBytes, ImportError> read_data(std::string_view archive,
                                                               const Entry& entry, DataRange range);

// find_entry, data_range and read_data in one.
[[nodiscard]] std::expected<WipedBytes, ImportError> read_member(std::string_view archive,
                                                                 std::string_view name);

}  // namespace tovrik_import::zipread
