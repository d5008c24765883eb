/*
 * Reads an export file into memory under a size limit, parses it and records which file was read.
 * parse_path checks the size by path, opens the file, checks the open descriptor again, then fills
 * a FileBuffer until end of file or the limit. The format is the caller's or is detected from path
 * and contents, and parse_bytes does the parsing. The buffer lives until parse_path returns, so
 * the digest covers the same bytes that were parsed.
 */
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "tovrik_import/read.hpp"

namespace tovrik_import {
namespace {

// Sole owner of a descriptor. A negative value stands for a failed open and is not closed; copying
// is deleted because two owners would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

// The file's bytes; wiped over the whole allocation before it is freed.
class FileBuffer {
 public:
  // The callback is kept by reference, so the function passed in must outlive the buffer.
  FileBuffer(std::size_t capacity, const std::function<void(std::string_view)>& before_release)
      : data_(std::make_unique<char[]>(capacity)),
        capacity_(capacity),
        before_release_(before_release) {}
  ~FileBuffer() { release(); }
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  [[nodiscard]] char* data() { return data_.get(); }
  [[nodiscard]] std::size_t capacity() const { return capacity_; }
  // The view points into the current allocation and dangles after the next grow().
  [[nodiscard]] std::string_view view(std::size_t size) const { return {data_.get(), size}; }

  // Moves the first `used` bytes into a larger allocation, wiping the old one.
  void grow(std::size_t capacity, std::size_t used) {
    auto larger = std::make_unique<char[]>(capacity);
    std::memcpy(larger.get(), data_.get(), used);
    release();
    data_ = std::move(larger);
    capacity_ = capacity;
  }

 private:
  // Wipes but does not free: the memory goes when `data_` is reassigned in grow() or destroyed
  // after the destructor body. The callback therefore still has valid memory to look at, already
  // zeroed.
  void release() {
    explicit_bzero(data_.get(), capacity_);
    if (before_release_) before_release_(std::string_view(data_.get(), capacity_));
  }

  std::unique_ptr<char[]> data_;
  std::size_t capacity_;
  const std::function<void(std::string_view)>& before_release_;
};

// The hash call writes through a bare pointer, so the digest array must have exactly the length
// libsodium writes.
static_assert(std::tuple_size_v<decltype(FileReading::digest)> == crypto_hash_sha256_BYTES);

ImportError io_from_errno(int e) {
  return ImportError::io(os_error_kind(e));
}

}  // namespace

std::expected<ImportBatch, ImportError> parse_path(const std::filesystem::path& path,
                                                   std::optional<Format> format,
                                                   const ReadOptions& options) {
  // A file over the limit is never opened.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return std::unexpected(io_from_errno(errno));
  if (static_cast<std::uint64_t>(before.st_size) > options.max_bytes) {
    return std::unexpected(ImportError{ImportError::Kind::TooLarge, {}});
  }

  // Non-blocking, so that a FIFO swapped in after the check cannot hang the open.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return std::unexpected(io_from_errno(errno));
  struct stat st {};
  // Asks the descriptor, not the path, which may name another file by now. All later checks and
  // the recorded identity rest on this result.
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(io_from_errno(errno));
  if (S_ISDIR(st.st_mode)) return std::unexpected(ImportError::io(os_error_kind(EISDIR)));
  // Devices, FIFOs and sockets have no size to trust and may never end.
  if (!S_ISREG(st.st_mode)) return std::unexpected(ImportError::io(os_error_kind(EINVAL)));
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > options.max_bytes)
    return std::unexpected(ImportError{ImportError::Kind::TooLarge, {}});

  // One byte more than the limit tells a file that grew past it.
  const std::uint64_t limit = options.max_bytes + 1;
  // The spare byte lets an unchanged file end without growing: with size 100 the capacity is 101,
  // the read returns 100, and the next one, with one byte of room, returns 0.
  FileBuffer buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size + 1, limit)),
                    options.before_release);
  std::size_t filled = 0;
  while (true) {
    // A full buffer must grow or stop here, because a read of zero bytes returns 0 and would pass
    // for end of file.
    if (filled == buffer.capacity()) {
      // The file grew after fstat: read on, but never past the limit.
      if (buffer.capacity() >= limit) break;
      buffer.grow(static_cast<std::size_t>(
                      std::min<std::uint64_t>(std::uint64_t{buffer.capacity()} * 2, limit)),
                  filled);
    }
    const ssize_t got = ::read(fd.get(), buffer.data() + filled, buffer.capacity() - filled);
    if (got < 0) {
      // A signal interrupted the call before any data arrived; nothing was lost, so try again.
      if (errno == EINTR) continue;
      return std::unexpected(io_from_errno(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > options.max_bytes)
    return std::unexpected(ImportError{ImportError::Kind::TooLarge, {}});

  const std::string_view bytes = buffer.view(filled);
  Format chosen;
  if (format) {
    chosen = *format;
  } else {
    auto detected = detect(path, bytes);
    if (!detected) return std::unexpected(std::move(detected.error()));
    chosen = *detected;
  }
  auto batch = parse_bytes(bytes, chosen);
  // File details are attached only to a successful parse. Size and time are those fstat gave
  // before reading, while the digest covers the bytes actually read.
  if (batch) {
    FileReading& file = batch->file.emplace();
    file.identity = FileIdentity{.device = static_cast<std::uint64_t>(st.st_dev),
                                 .inode = static_cast<std::uint64_t>(st.st_ino)};
    file.size = static_cast<std::uint64_t>(st.st_size);
    file.modified_sec = st.st_mtim.tv_sec;
    file.modified_nsec = st.st_mtim.tv_nsec;
    crypto_hash_sha256(file.digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
  }
  return batch;
}

}  // namespace tovrik_import
