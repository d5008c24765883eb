/*
 * Deletes a previewed export: the file is overwritten with zeros, synced to disk and then
 * unlinked, all on the blocking pool. The request must name a path that was previewed, and the
 * file found there must have the device and inode the preview recorded. That identity is checked
 * on the name before opening, on the open descriptor, and on the name again before it is removed.
 * The path is forgotten only after everything has succeeded.
 */
#include "import/shred.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/runtime.hpp"
#include "core/unique_fd.hpp"
#include "import/import.hpp"
#include "tovrik_import/error.hpp"

namespace wenvara_ui_lib::import {
namespace {

using ipc::UiIpcError;

using Fd = core::UniqueFd;

std::unexpected<ShredFailure> os_failure(int error) {
  return std::unexpected(ShredFailure{.error = error});
}
std::unexpected<ShredFailure> not_previewed() {
  return std::unexpected(ShredFailure{.not_previewed_file = true});
}

bool is_previewed_file(const struct stat& st, tovrik_import::FileIdentity previewed) {
  // An inode number is unique only within its file system, so the device has to match as well.
  return S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_dev) == previewed.device &&
         static_cast<std::uint64_t>(st.st_ino) == previewed.inode;
}

// Looks at the name itself, never through a link.
std::expected<void, ShredFailure> check_name(int dir, const char* name,
                                             tovrik_import::FileIdentity previewed) {
  struct stat st {};
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return os_failure(errno);
  // A directory gets its own error, rather than being reported as a file that was not previewed.
  if (S_ISDIR(st.st_mode)) return os_failure(EISDIR);
  if (!is_previewed_file(st, previewed)) return not_previewed();
  return {};
}

// Writes `size` bytes of zeros from the start, completely, in blocks.
int overwrite(int fd, std::uint64_t size, const ShredSeams& seams) {
  const std::vector<char> zeros(kShredBlockBytes, 0);
  std::uint64_t offset = 0;
  while (offset < size) {
    // The last block is cut to what remains, so the file does not grow: a size of two and a half
    // blocks gives two full writes and a half one. An empty file gets none.
    const std::size_t block =
        static_cast<std::size_t>(std::min<std::uint64_t>(kShredBlockBytes, size - offset));
    std::size_t done = 0;
    while (done < block) {
      const auto at = static_cast<off_t>(offset + done);
      const ssize_t n = seams.write_at ? seams.write_at(fd, zeros.data() + done, block - done, at)
                                       : ::pwrite(fd, zeros.data() + done, block - done, at);
      if (n < 0) {
        // Interrupted before anything was written, so the same range is tried again.
        if (errno == EINTR) continue;
        return errno;
      }
      // No progress and no error would repeat this loop forever, so it is reported as an I/O
      // error.
      if (n == 0) return EIO;
      // A write may be short; the next one continues right after the bytes already written.
      done += static_cast<std::size_t>(n);
    }
    offset += block;
  }
  return 0;
}

}  // namespace

std::expected<void, ShredFailure> shred_file(const std::string& path,
                                             tovrik_import::FileIdentity previewed,
                                             const ShredSeams& seams) {
  const std::filesystem::path p(path);
  const std::string folder = p.parent_path().string();
  const std::string name = p.filename().string();
  // The folder is opened once and later steps name the file relative to this descriptor, so they
  // stay in the same folder even if its path changes meanwhile.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return os_failure(errno);
  if (auto checked = check_name(dir.get(), name.c_str(), previewed); !checked) return checked;

  // Neither created nor truncated; a link put there now is refused by the
  // open, anything else by the identity check on the descriptor.
  constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  Fd file(seams.open_at ? seams.open_at(dir.get(), name.c_str(), kFlags)
                        : ::openat(dir.get(), name.c_str(), kFlags));
  // With O_NOFOLLOW, ELOOP means that the name is now a link, so it is not the file that was
  // previewed.
  if (file.get() < 0) return errno == ELOOP ? not_previewed() : os_failure(errno);
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return os_failure(errno);
  if (!is_previewed_file(st, previewed)) return not_previewed();
  // Other hard links share the same contents, and overwriting would destroy what they show too.
  // This has to be settled before the first write.
  if (st.st_nlink > 1) return std::unexpected(ShredFailure{.other_names = true});

  // From here on a failure can leave the file under its name with some or all of its contents
  // already zeroed.
  if (const int err = overwrite(file.get(), static_cast<std::uint64_t>(st.st_size), seams);
      err != 0) {
    return os_failure(err);
  }
  // Synced before the unlink, since the system may drop unwritten pages of a file that has been
  // deleted and the zeros would not reach the disk.
  if (::fsync(file.get()) != 0) return os_failure(errno);
  // Closed by hand because an error reported at this point would be lost in a destructor.
  if (file.close() != 0) return os_failure(errno);

  // The name is removed only while it still holds the file just overwritten.
  if (auto checked = check_name(dir.get(), name.c_str(), previewed); !checked) return checked;
  if (::unlinkat(dir.get(), name.c_str(), 0) != 0) return os_failure(errno);
  return {};
}

UiIpcError to_ui_error(const ShredFailure& failure) {
  // The two flags are tested first; the error number has a meaning only when neither is set.
  if (failure.not_previewed_file) {
    return UiIpcError::local("import_not_previewed", "preview this file before importing it");
  }
  if (failure.other_names) {
    return UiIpcError::local("shred_failed", "could not delete the file: it has other hard links");
  }
  return UiIpcError::local(
      "shred_failed", "could not delete the file: " + tovrik_import::os_error_kind(failure.error));
}

asio::awaitable<std::expected<core::Null, UiIpcError>> shred(core::Services& svc,
                                                             std::string path) {
  // Resolved the same way as for the preview, so that both arrive at the same key.
  auto canonical_path = canonical(path);
  if (!canonical_path) co_return std::unexpected(std::move(canonical_path.error()));
  if (auto known = require_previewed(svc, *canonical_path); !known) {
    co_return std::unexpected(std::move(known.error()));
  }
  // A preview always records the file it read; without that, nothing is touched.
  const auto identity = previewed(svc).identity(*canonical_path);
  if (!identity) co_return std::unexpected(to_ui_error(ShredFailure{.not_previewed_file = true}));

  // The job gets its own copies, as it runs on another thread and the path is needed again
  // afterwards.
  auto job = [path = *canonical_path, file = *identity] { return shred_file(path, file); };
  auto outcome = co_await core::try_blocking(svc.runtime, "shred", std::move(job));
  if (!outcome) {
    co_return std::unexpected(
        UiIpcError::local("import_failed", "the delete task stopped unexpectedly"));
  }
  if (!*outcome) co_return std::unexpected(to_ui_error(outcome->error()));
  // A failed delete keeps the entry, so it can be tried again without a new preview.
  forget(svc, *canonical_path);
  co_return core::Null{};
}

}  // namespace wenvara_ui_lib::import
