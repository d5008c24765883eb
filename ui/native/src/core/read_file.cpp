/*
 * Reads a file into a string in chunks until end of file; a failure midway returns errno and drops
 * what was read.
 */
#include "core/read_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/unique_fd.hpp"

namespace wenvara_ui_lib::core {

std::expected<std::string, int> read_file(const std::filesystem::path& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(errno);
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    if (n == 0) return out;
    // A read may fill only part of the buffer: 5000 bytes can come as 4096, then 904, then 0.
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace wenvara_ui_lib::core
