#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tovrik_import/zipread.hpp"

namespace tovrik_import::zipread {
namespace {

constexpr std::size_t kInputStep = 32 * 1024;
constexpr std::size_t kFirstOutputBytes = 64 * 1024;
// One byte past the limit, so that an overrun shows.
constexpr std::uint64_t kOutputCap = kMaxMemberBytes + 1;

ImportError too_large() {
  return ImportError{ImportError::Kind::TooLarge, {}};
}

// zlib's window holds the most recent output: its blocks are wiped on release too.
void* wiping_alloc(void*, uInt items, uInt size) {
  const std::size_t bytes = std::size_t{items} * size;
  auto* block = static_cast<unsigned char*>(std::malloc(bytes + sizeof(std::max_align_t)));
  if (block == nullptr) return Z_NULL;
  std::memcpy(block, &bytes, sizeof bytes);
  return block + sizeof(std::max_align_t);
}

void wiping_free(void*, void* address) {
  if (address == nullptr) return;
  auto* block = static_cast<unsigned char*>(address) - sizeof(std::max_align_t);
  std::size_t bytes = 0;
  std::memcpy(&bytes, block, sizeof bytes);
  explicit_bzero(block, bytes + sizeof(std::max_align_t));
  std::free(block);
}

class RawInflater {
 public:
  RawInflater() {
    stream_.zalloc = wiping_alloc;
    stream_.zfree = wiping_free;
    stream_.opaque = Z_NULL;
    ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
  }
  ~RawInflater() {
    if (ready_) inflateEnd(&stream_);
  }
  RawInflater(const RawInflater&) = delete;
  RawInflater& operator=(const RawInflater&) = delete;

  [[nodiscard]] bool ready() const { return ready_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

enum class InflateOutcome { Done, Corrupt };

// The room for more output once `size` bytes came out: at most twice what
// came out, since the size an archive declares proves nothing. Within that,
// the declared size with one byte over, so that an honest member fits at
// once and an overrun shows.
std::size_t next_capacity(std::uint64_t size, std::uint64_t declared) {
  std::uint64_t grown = std::max<std::uint64_t>(size * 2, kFirstOutputBytes);
  if (declared > size && declared < grown) grown = declared + 1;
  return static_cast<std::size_t>(std::min(grown, kOutputCap));
}

// Inflates `data` into `out`, stopping once `kOutputCap` bytes came out.
InflateOutcome inflate_raw(std::string_view data, std::uint64_t declared, WipedBytes& out) {
  RawInflater inflater;
  if (!inflater.ready()) return InflateOutcome::Corrupt;
  z_stream& z = inflater.stream();
  std::size_t consumed = 0;  // input handed to zlib so far
  while (true) {
    if (z.avail_in == 0 && consumed < data.size()) {
      const std::size_t step = std::min(kInputStep, data.size() - consumed);
      // zlib never writes through next_in.
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
      z.avail_in = static_cast<uInt>(step);
      consumed += step;
    }
    if (out.size() == kOutputCap) break;
    if (out.spare_size() == 0) out.reserve(next_capacity(out.size(), declared));
    const std::size_t room =
        std::min<std::size_t>(out.spare_size(), static_cast<std::size_t>(kOutputCap) - out.size());
    z.next_out = reinterpret_cast<Bytef*>(out.spare());
    z.avail_out = static_cast<uInt>(room);
    const int status = inflate(&z, Z_NO_FLUSH);
    out.grow_into_spare(room - z.avail_out);
    if (status == Z_STREAM_END) break;
    // Out of input inside the stream: the data ended early.
    if (status == Z_BUF_ERROR && z.avail_in == 0 && consumed == data.size()) {
      return InflateOutcome::Corrupt;
    }
    if (status != Z_OK && status != Z_BUF_ERROR) return InflateOutcome::Corrupt;
  }
  return InflateOutcome::Done;
}

}  // namespace

std::expected<WipedBytes, ImportError> read_data(std::string_view archive, const Entry& entry,
                                                 DataRange range) {
  const std::string_view data = archive.substr(range.offset, range.size);
  WipedBytes out;
  switch (entry.method) {
    case 0:
      // Refused before anything is copied.
      if (data.size() > kMaxMemberBytes) return std::unexpected(too_large());
      out.reserve(
          static_cast<std::size_t>(std::min<std::uint64_t>(entry.uncompressed_size, data.size())));
      out.append(data);
      break;
    case 8: {
      if (inflate_raw(data, entry.uncompressed_size, out) == InflateOutcome::Corrupt) {
        return std::unexpected(bad("zip entry could not be decompressed"));
      }
      break;
    }
    default:
      return std::unexpected(bad("unsupported zip compression method"));
  }
  if (out.size() > kMaxMemberBytes) return std::unexpected(too_large());
  const auto crc = crc32_z(0L, reinterpret_cast<const Bytef*>(out.data()), out.size());
  if (out.size() != entry.uncompressed_size || crc != entry.crc32) {
    return std::unexpected(bad("zip entry failed its integrity check"));
  }
  return out;
}

}  // namespace tovrik_import::zipread
