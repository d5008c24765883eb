/*
 * Reads one sealed entry from disk and opens it. `get` finds the root, then `get_at` builds the
 * path, loads the whole file and passes the bytes to `unprotect`. The first step that fails ends
 * the call with its own error, so the key is looked up only after the file has been read.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "tovrik_keystore/keystore.hpp"
#include "tovrik_keystore/protect.hpp"

namespace tovrik_keystore {
namespace {

// Closes the descriptor on every path out of the read.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The split matters to `read_passphrase`, which takes NotFound to mean that nothing is stored and
// reports other kinds as failures.
KeystoreError read_error(const std::filesystem::path& path, int error) {
  // A missing file or a missing (or non-folder) component on the way to it.
  if (error == ENOENT || error == ENOTDIR) {
    return KeystoreError::not_found(debug_path(path) + " not found");
  }
  return KeystoreError::platform(
      fmt::format("read {}: {} (os error {})", debug_path(path), std::strerror(error), error));
}

std::expected<std::vector<unsigned char>, KeystoreError> read_file(
    const std::filesystem::path& path) {
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return std::unexpected(read_error(path, errno));
  std::vector<unsigned char> content;
  unsigned char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
    // A directory opens read-only without an error, so it is this read that fails, with EISDIR.
    if (n < 0) {
      if (errno == EINTR) continue;
      // The error is built before `file` closes the descriptor, so `close` cannot change errno
      // first.
      return std::unexpected(read_error(path, errno));
    }
    if (n == 0) break;
    content.insert(content.end(), chunk, chunk + n);
  }
  return content;
}

}  // namespace

std::expected<tovrik_proto::SecretString, KeystoreError> FileKeystore::get(
    std::string_view service, std::string_view account) const {
  auto root = keystore_root();
  if (!root) return std::unexpected(root.error());
  return get_at(*root, service, account);
}

std::expected<tovrik_proto::SecretString, KeystoreError> FileKeystore::get_at(
    const std::filesystem::path& root, std::string_view service, std::string_view account) const {
  auto path = entry_path(root, service, account);
  if (!path) return std::unexpected(path.error());
  auto blob = read_file(*path);
  if (!blob) return std::unexpected(blob.error());
  return unprotect(*blob, keys_);
}

}  // namespace tovrik_keystore
