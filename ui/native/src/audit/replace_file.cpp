#include "audit/replace_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "core/os_error.hpp"
#include "core/unique_fd.hpp"

namespace wenvara_ui_lib::audit {
namespace {

namespace fs = std::filesystem;

using core::os_error;
using Fd = core::UniqueFd;

// The file the text goes to: `dest` itself, or the file a link there names.
std::expected<fs::path, int> target_of(const std::string& dest) {
  struct stat st {};
  if (::lstat(dest.c_str(), &st) != 0) {
    if (errno == ENOENT) return fs::path(dest);
    return std::unexpected(errno);
  }
  if (!S_ISLNK(st.st_mode)) return fs::path(dest);
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(dest.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return std::unexpected(errno);
  return fs::path(resolved.get());
}

// A fresh, unguessable name beside the target, created exclusively.
std::expected<std::pair<fs::path, int>, int> create_temporary(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::uint64_t salt = 0;
    if (::getrandom(&salt, sizeof salt, 0) != static_cast<ssize_t>(sizeof salt)) {
      return std::unexpected(errno);
    }
    const fs::path temp = folder / fmt::format(".{}.{:016x}.tmp", target.filename().string(), salt);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return std::pair{temp, fd};
    if (errno != EEXIST) return std::unexpected(errno);
  }
  return std::unexpected(EEXIST);
}

int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Writes, flushes and renames the temporary file; 0 or the errno that stopped it.
int fill_and_rename(const fs::path& temp, Fd& fd, const fs::path& target,
                    std::optional<mode_t> mode, std::string_view text) {
  if (mode && ::fchmod(fd.get(), *mode) != 0) return errno;
  if (const int err = write_all(fd.get(), text); err != 0) return err;
  if (::fsync(fd.get()) != 0) return errno;
  if (fd.close() != 0) return errno;
  if (::rename(temp.c_str(), target.c_str()) != 0) return errno;
  return 0;
}

}  // namespace

std::expected<void, std::string> replace_file(const std::string& dest, std::string_view text) {
  auto target = target_of(dest);
  if (!target) return std::unexpected(os_error(target.error()));

  std::optional<mode_t> mode;
  struct stat st {};
  if (::stat(target->c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::unexpected(os_error(EISDIR));
    if (!S_ISREG(st.st_mode)) return std::unexpected(os_error(EINVAL));
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return std::unexpected(os_error(errno));
  }

  auto created = create_temporary(*target);
  if (!created) return std::unexpected(os_error(created.error()));
  const fs::path temp = created->first;
  Fd fd(created->second);
  if (const int err = fill_and_rename(temp, fd, *target, mode, text); err != 0) {
    ::unlink(temp.c_str());
    return std::unexpected(os_error(err));
  }

  // The rename itself is durable only once the folder is flushed.
  const fs::path folder = target->has_parent_path() ? target->parent_path() : fs::path(".");
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) return std::unexpected(os_error(errno));
  return {};
}

}  // namespace wenvara_ui_lib::audit
