/*
 * Supplies random bytes from the operating system, trying getrandom first and /dev/urandom if that
 * fails. Each filler reports success only once the whole buffer is written, so a partial fill
 * counts as failure and the fallback starts again from the first byte.
 */
#include "secrets/random_source.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace wenvara_ui_lib::secrets {
namespace {

std::string os_error_text(int error) {
  return std::system_category().message(error);
}

std::expected<void, std::string> fill_getrandom(std::span<unsigned char> out) {
  // An interrupted or short call is not repeated here; it becomes an error, and with_fallback then
  // turns to the other source.
  const ssize_t got = ::getrandom(out.data(), out.size(), 0);
  if (got == static_cast<ssize_t>(out.size())) return {};
  if (got < 0) return std::unexpected(os_error_text(errno));
  return std::unexpected(std::string("short read from getrandom"));
}

std::expected<void, std::string> fill_urandom(std::span<unsigned char> out) {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  std::size_t done = 0;
  // Kept apart from errno, which close may overwrite before the message is built.
  int error = 0;
  while (done < out.size()) {
    const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // A read that returns 0 sets no errno, so an early end of file is reported as EIO.
      error = got < 0 ? errno : EIO;
      break;
    }
  }
  ::close(fd);
  if (done < out.size()) return std::unexpected(os_error_text(error));
  return {};
}

}  // namespace

RandomSource with_fallback(RandomSource primary, RandomSource fallback) {
  return {[primary = std::move(primary), fallback = std::move(fallback)](
              std::span<unsigned char> out) -> std::expected<void, std::string> {
    auto first = primary.fill(out);
    if (first) return {};
    if (fallback.fill(out)) return {};
    return first;
  }};
}

const RandomSource& os_random() {
  static const RandomSource source =
      with_fallback(RandomSource{&fill_getrandom}, RandomSource{&fill_urandom});
  return source;
}

}  // namespace wenvara_ui_lib::secrets
