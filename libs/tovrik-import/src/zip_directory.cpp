/*
 * Locates a named member in a zip archive held in memory. read_member has find_entry look the name
 * up in the central directory, which is reached through the end record at the back of the archive,
 * then has data_range check the local header and work out where the data lies, and hands that
 * range to read_data. Offsets and lengths come from the archive itself, so they are checked
 * against its size before they are used to read. A failed step returns its ImportError and ends
 * the lookup.
 */
#include <algorithm>

#include "tovrik_import/zipread.hpp"

namespace tovrik_import::zipread {
namespace {

// Signatures are compared as little-endian numbers: 0x06054b50 is stored as the bytes 50 4B 05 06.
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;
constexpr std::uint32_t kZip64EndSig = 0x06064b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kLocalSig = 0x04034b50;

constexpr std::uint64_t kEndRecordBytes = 22;
// The end record plus the longest comment it can carry.
constexpr std::uint64_t kEndSearchBytes = kEndRecordBytes + 0xFFFF;
constexpr std::uint64_t kCentralFixedBytes = 46;
constexpr std::uint64_t kLocalFixedBytes = 30;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

constexpr std::string_view kTruncated = "truncated zip archive";

// Reads `width` little-endian bytes; offset + width may not pass the end.
template <class T>
std::expected<T, ImportError> le_at(std::string_view bytes, std::uint64_t offset) {
  constexpr std::uint64_t width = sizeof(T);
  // Compares by subtraction, since offset + width could wrap around for an offset near the 64-bit
  // maximum.
  if (offset > bytes.size() || bytes.size() - offset < width) {
    return std::unexpected(bad(kTruncated));
  }
  T value = 0;
  for (std::uint64_t i = width; i > 0; --i) {
    // Starts at the last byte, the most significant one: 50 4B 05 06 builds 0x06, 0x0605,
    // 0x06054B, 0x06054B50. The cast to unsigned char keeps bytes from 0x80 up from being
    // sign-extended.
    value = static_cast<T>((value << 8) | static_cast<unsigned char>(bytes[offset + i - 1]));
  }
  return value;
}

// Does [offset, offset + length) lie within the bytes?
bool within(std::string_view bytes, std::uint64_t offset, std::uint64_t length) {
  return offset <= bytes.size() && bytes.size() - offset >= length;
}

// Where the central directory starts and how many headers to expect there, as the archive declares
// them; find_entry still checks each header.
struct Directory {
  std::uint64_t count = 0;
  std::uint64_t offset = 0;
};

std::expected<std::uint64_t, ImportError> find_end_record(std::string_view archive) {
  const std::uint64_t size = archive.size();
  if (size < kEndRecordBytes) return std::unexpected(bad("not a zip archive"));
  // The record is followed by a comment of at most 65535 bytes, so the search need not go further
  // back; a smaller archive is searched down to offset 0.
  const std::uint64_t lowest = size - std::min(size, kEndSearchBytes);
  // Runs backwards, so the signature nearest the end wins. The start leaves room for a whole
  // record, which keeps the dereferenced read within bounds, and the test against `lowest` comes
  // before the decrement so that `at` cannot wrap below 0.
  for (std::uint64_t at = size - kEndRecordBytes;; --at) {
    if (*le_at<std::uint32_t>(archive, at) == kEndSig) return at;
    if (at == lowest) break;
  }
  return std::unexpected(bad("not a zip archive"));
}

std::expected<Directory, ImportError> find_directory(std::string_view archive) {
  const auto end = find_end_record(archive);
  if (!end) return std::unexpected(end.error());
  const auto count = u16_at(archive, *end + 10);
  if (!count) return std::unexpected(count.error());
  const auto offset = u32_at(archive, *end + 16);
  if (!offset) return std::unexpected(offset.error());
  // Either field at its maximum means that the real value did not fit and stands in the zip64
  // record.
  if (*count != 0xFFFF && *offset != 0xFFFFFFFF) return Directory{*count, *offset};

  if (*end < 20) return std::unexpected(bad("truncated zip64 archive"));
  // The 20-byte zip64 locator sits directly before the end record and holds the zip64 record's
  // offset at byte 8. The check above keeps this subtraction from wrapping.
  const std::uint64_t locator = *end - 20;
  const auto locator_sig = u32_at(archive, locator);
  if (!locator_sig) return std::unexpected(locator_sig.error());
  if (*locator_sig != kZip64LocatorSig) return std::unexpected(bad("zip64 locator missing"));
  const auto record = u64_at(archive, locator + 8);
  if (!record) return std::unexpected(record.error());
  const auto record_sig = u32_at(archive, *record);
  if (!record_sig) return std::unexpected(record_sig.error());
  if (*record_sig != kZip64EndSig) return std::unexpected(bad("zip64 end record missing"));
  // The record was found within the file, so these offsets cannot overflow.
  const auto count64 = u64_at(archive, *record + 32);
  if (!count64) return std::unexpected(count64.error());
  const auto offset64 = u64_at(archive, *record + 48);
  if (!offset64) return std::unexpected(offset64.error());
  return Directory{*count64, *offset64};
}

// Replaces the 32-bit fields that hold 0xFFFFFFFF from a zip64 extra block.
std::expected<void, ImportError> apply_zip64_extra(std::string_view extra, Entry& entry) {
  if (extra.size() < 4) return {};
  std::uint64_t at = 0;
  // Each block is a 2-byte id, a 2-byte length and that many bytes of data. Fewer than 4 bytes
  // left over cannot form a header and are ignored.
  while (extra.size() - at >= 4) {
    const std::uint16_t id = *le_at<std::uint16_t>(extra, at);
    const std::uint16_t length = *le_at<std::uint16_t>(extra, at + 2);
    if (!within(extra, at + 4, length)) return std::unexpected(bad(kTruncated));
    if (id == kZip64ExtraId) {
      // Values are present only for the fields that overflowed, in the fixed order below, so each
      // replacement moves on by 8. If both sizes overflowed, they are read at 4 and 12 in a block
      // that starts at 0; if only the compressed size did, it is read at 4.
      std::uint64_t value_at = at + 4;
      auto replace = [&](std::uint64_t& field) -> std::expected<void, ImportError> {
        const auto v = u64_at(extra, value_at);
        if (!v) return std::unexpected(v.error());
        field = *v;
        value_at += 8;
        return {};
      };
      if (entry.uncompressed_size == 0xFFFFFFFF) {
        if (auto r = replace(entry.uncompressed_size); !r) return r;
      }
      if (entry.compressed_size == 0xFFFFFFFF) {
        if (auto r = replace(entry.compressed_size); !r) return r;
      }
      if (entry.local_header_offset == 0xFFFFFFFF) {
        if (auto r = replace(entry.local_header_offset); !r) return r;
      }
    }
    at += 4 + length;
  }
  return {};
}

}  // namespace

std::expected<std::uint16_t, ImportError> u16_at(std::string_view bytes, std::uint64_t offset) {
  return le_at<std::uint16_t>(bytes, offset);
}
std::expected<std::uint32_t, ImportError> u32_at(std::string_view bytes, std::uint64_t offset) {
  return le_at<std::uint32_t>(bytes, offset);
}
std::expected<std::uint64_t, ImportError> u64_at(std::string_view bytes, std::uint64_t offset) {
  return le_at<std::uint64_t>(bytes, offset);
}

ImportError bad(std::string_view detail) {
  return ImportError::malformed(std::string(detail));
}

std::expected<Entry, ImportError> find_entry(std::string_view archive, std::string_view name) {
  const auto dir = find_directory(archive);
  if (!dir) return std::unexpected(dir.error());
  if (dir->count == 0) return std::unexpected(bad("entry not found in archive"));

  std::uint64_t at = dir->offset;
  // The declared count may be huge, but each pass moves on by at least 46 bytes, so a false count
  // ends in a failed read or signature check.
  for (std::uint64_t i = 0; i < dir->count; ++i) {
    const auto sig = u32_at(archive, at);
    if (!sig) return std::unexpected(sig.error());
    if (*sig != kCentralSig) return std::unexpected(bad("corrupt zip central directory"));
    // The fixed header ends at byte 46 and the furthest field read from it is the 4 bytes at 42,
    // so the dereferences below cannot fail.
    if (!within(archive, at, kCentralFixedBytes)) return std::unexpected(bad(kTruncated));
    const std::uint64_t name_len = *le_at<std::uint16_t>(archive, at + 28);
    const std::uint64_t extra_len = *le_at<std::uint16_t>(archive, at + 30);
    const std::uint64_t comment_len = *le_at<std::uint16_t>(archive, at + 32);
    const std::uint64_t name_at = at + kCentralFixedBytes;
    if (!within(archive, name_at, name_len + extra_len)) return std::unexpected(bad(kTruncated));

    // The whole name must match, byte for byte; with duplicates the first one is returned.
    if (archive.substr(name_at, name_len) == name) {
      Entry entry{
          .flags = *le_at<std::uint16_t>(archive, at + 8),
          .method = *le_at<std::uint16_t>(archive, at + 10),
          .crc32 = *le_at<std::uint32_t>(archive, at + 16),
          .compressed_size = *le_at<std::uint32_t>(archive, at + 20),
          .uncompressed_size = *le_at<std::uint32_t>(archive, at + 24),
          .local_header_offset = *le_at<std::uint32_t>(archive, at + 42),
      };
      // Must run before the entry is used: until then a size or offset of 0xFFFFFFFF may be a
      // marker and not a value.
      const auto applied = apply_zip64_extra(archive.substr(name_at + name_len, extra_len), entry);
      if (!applied) return std::unexpected(applied.error());
      return entry;
    }
    // `at` lies within the file, so adding three 16-bit lengths cannot overflow.
    at = name_at + name_len + extra_len + comment_len;
  }
  return std::unexpected(bad("entry not found in archive"));
}

std::expected<DataRange, ImportError> data_range(std::string_view archive, const Entry& entry) {
  if ((entry.flags & 1) != 0) {
    return std::unexpected(bad("encrypted zip entries are not supported"));
  }
  // Judged by the declared size, so an oversized member is turned away before any of it is
  // unpacked.
  if (entry.uncompressed_size > kMaxMemberBytes) {
    return std::unexpected(ImportError{ImportError::Kind::TooLarge, {}});
  }
  const std::uint64_t local = entry.local_header_offset;
  const auto sig = u32_at(archive, local);
  if (!sig) return std::unexpected(sig.error());
  if (*sig != kLocalSig) return std::unexpected(bad("corrupt zip local header"));
  // The lengths are taken from the local header because its extra block can differ in length from
  // the central one. With a header at 100, a name of 11 and an extra of 9, the data starts at 100
  // + 30 + 11 + 9 = 150.
  const auto name_len = u16_at(archive, local + 26);
  if (!name_len) return std::unexpected(name_len.error());
  const auto extra_len = u16_at(archive, local + 28);
  if (!extra_len) return std::unexpected(extra_len.error());
  // The header's lengths were read within the file, so this sum cannot overflow.
  const std::uint64_t start = local + kLocalFixedBytes + *name_len + *extra_len;
  // A zip64 compressed size can be any 64-bit number, so the sum below is first shown not to wrap.
  if (entry.compressed_size > UINT64_MAX - start) {
    return std::unexpected(bad("zip offset out of range"));
  }
  if (start + entry.compressed_size > archive.size()) {
    return std::unexpected(bad("truncated zip entry"));
  }
  return DataRange{start, entry.compressed_size};
}

std::expected<WipedBytes, ImportError> read_member(std::string_view archive,
                                                   std::string_view name) {
  const auto entry = find_entry(archive, name);
  if (!entry) return std::unexpected(entry.error());
  const auto range = data_range(archive, *entry);
  if (!range) return std::unexpected(range.error());
  return read_data(archive, *entry, *range);
}

}  // namespace tovrik_import::zipread
