#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace tovrik_ipc::testing {

// A bare listening Unix socket, for connect tests that need no daemon
// behind it.
class Listener {
 public:
  explicit Listener(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (fd_ < 0 || path.size() >= sizeof addr.sun_path) throw std::runtime_error("listener");
    std::memcpy(addr.sun_path, path.data(), path.size());
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0) {
      throw std::runtime_error(std::string("listener: ") + std::strerror(errno));
    }
  }
  ~Listener() { close(fd_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Accepts one pending connection; the caller closes it.
  int accept_one() {
    const int conn = accept(fd_, nullptr, nullptr);
    if (conn < 0) throw std::runtime_error("accept");
    return conn;
  }

  // Accepts one pending connection and returns everything it sent until it
  // closed.
  std::string accept_and_read_all() {
    const int conn = accept_one();
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(conn, buf, sizeof buf)) > 0;)
      got.append(buf, n);
    close(conn);
    return got;
  }

 private:
  int fd_;
};

}  // namespace tovrik_ipc::testing
