#include "audit/replace_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "core/os_error.hpp"

namespace wenvara_ui_lib::audit {
namespace {

namespace fs = std::filesystem;

using core::os_error;
using Fd = core::UniqueFd;

// Where the text goes, and the mode the file there has now (none for a new one).
struct Target {
  fs::path path;
  std::optional<mode_t> mode;
};

int refuse_non_regular(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  return 0;
}

// `dest` itself, or the file a link there names. The link is followed only
// by the kernel opening it, so its rules for links apply (a link another user
// put in a sticky world-writable folder is refused where the system protects
// against those); the file it reached is then named by the kernel's own path
// for the open descriptor, which must still lead to that same file.
std::expected<Target, int> target_of(const std::string& dest) {
  struct stat st {};
  if (::lstat(dest.c_str(), &st) != 0) {
    if (errno == ENOENT) return Target{fs::path(dest), std::nullopt};
    return std::unexpected(errno);
  }
  if (!S_ISLNK(st.st_mode)) {
    if (const int err = refuse_non_regular(st); err != 0) return std::unexpected(err);
    return Target{fs::path(dest), st.st_mode & 07777};
  }
  const Fd opened(::open(dest.c_str(), O_PATH | O_CLOEXEC));
  if (opened.get() < 0 || ::fstat(opened.get(), &st) != 0) return std::unexpected(errno);
  if (const int err = refuse_non_regular(st); err != 0) return std::unexpected(err);
  std::error_code ec;
  fs::path reached = fs::read_symlink(fmt::format("/proc/self/fd/{}", opened.get()), ec);
  if (ec) return std::unexpected(ec.value());
  struct stat there {};
  if (::lstat(reached.c_str(), &there) != 0) return std::unexpected(errno);
  if (there.st_dev != st.st_dev || there.st_ino != st.st_ino) return std::unexpected(ENOENT);
  return Target{std::move(reached), st.st_mode & 07777};
}

// The process's file-creation mask, read without changing it (setting it to
// read it back would widen files other threads create meanwhile). Unknown:
// the narrowest mask.
mode_t process_umask() {
  const Fd status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  std::string text(4096, '\0');
  const ssize_t n = status.get() < 0 ? -1 : ::read(status.get(), text.data(), text.size());
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const std::size_t field = text.find("\nUmask:");
  if (field == std::string::npos) return 077;
  const std::size_t digits = text.find_first_not_of(" \t", field + 7);
  unsigned mask = 0;
  if (digits == std::string::npos ||
      std::from_chars(text.data() + digits, text.data() + text.size(), mask, 8).ec != std::errc{}) {
    return 077;
  }
  return static_cast<mode_t>(mask & 0777);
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

// Writes, gives the final mode, flushes and renames the temporary file; 0 or
// the errno that stopped it.
int fill_and_rename(const fs::path& temp, Fd& fd, const fs::path& target, mode_t mode,
                    std::string_view text) {
  if (const int err = write_all(fd.get(), text); err != 0) return err;
  if (::fchmod(fd.get(), mode) != 0) return errno;
  if (::fsync(fd.get()) != 0) return errno;
  if (fd.close() != 0) return errno;
  if (::rename(temp.c_str(), target.c_str()) != 0) return errno;
  return 0;
}

}  // namespace

std::expected<PrivateFile, int> create_private_temporary(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::uint64_t salt = 0;
    if (::getrandom(&salt, sizeof salt, 0) != static_cast<ssize_t>(sizeof salt)) {
      return std::unexpected(errno);
    }
    fs::path temp = folder / fmt::format(".{}.{:016x}.tmp", target.filename().string(), salt);
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() >= 0) return PrivateFile{std::move(temp), std::move(fd)};
    if (errno != EEXIST) return std::unexpected(errno);
  }
  return std::unexpected(EEXIST);
}

std::expected<void, std::string> replace_file(const std::string& dest, std::string_view text) {
  auto target = target_of(dest);
  if (!target) return std::unexpected(os_error(target.error()));
  const mode_t mode = target->mode.value_or(0666 & ~process_umask());

  auto created = create_private_temporary(target->path);
  if (!created) return std::unexpected(os_error(created.error()));
  if (const int err = fill_and_rename(created->path, created->fd, target->path, mode, text);
      err != 0) {
    ::unlink(created->path.c_str());
    return std::unexpected(os_error(err));
  }

  // The rename itself is durable only once the folder is flushed.
  const fs::path folder =
      target->path.has_parent_path() ? target->path.parent_path() : fs::path(".");
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) return std::unexpected(os_error(errno));
  return {};
}

}  // namespace wenvara_ui_lib::audit
