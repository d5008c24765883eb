#pragma once

// The line a helper process prints on its output once it is ready, read from
// the pipe it writes to.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <expected>
#include <string>

namespace wenvara_test {

// Only a bound for a helper that hangs: the line is awaited, and a helper
// that closes its output is noticed at once. Python's start alone takes
// seconds on a machine busy with builds.
inline constexpr std::chrono::seconds kReadyLimit{60};

// The first line `fd` carries, without its end; what went wrong when the
// writer closes it first or `limit` passes.
inline std::expected<std::string, std::string> read_ready_line(
    int fd, std::chrono::milliseconds limit = kReadyLimit) {
  using namespace std::chrono_literals;
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) {
      return std::unexpected(
          "no ready line within " +
          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s");
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR)
      return std::unexpected(std::string("poll: ") + std::strerror(errno));
    if (ready <= 0) continue;
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno != EINTR)
      return std::unexpected(std::string("read: ") + std::strerror(errno));
    if (n == 0) return std::unexpected(std::string("exited before it was ready"));
    if (n > 0) line.append(buf, static_cast<std::size_t>(n));
  }
  return line.substr(0, line.find('\n'));
}

}  // namespace wenvara_test
