#pragma once

#include <chrono>
#include <expected>
#include <filesystem>

#include <asio/awaitable.hpp>
#include <asio/local/stream_protocol.hpp>

#include "tovrik_ipc/error.hpp"

namespace tovrik_ipc {

namespace detail {
struct ClientAccess;
}

inline constexpr int connect_attempts = 20;
inline constexpr std::chrono::milliseconds connect_pause{25};

// One connection to the daemon, owned by one call and closed when dropped.
class Client {
 public:
  using Socket = asio::local::stream_protocol::socket;

  // Connects to the Unix socket at `socket_path` on the calling coroutine's
  // executor: up to `connect_attempts` attempts, each failure followed by a
  // `connect_pause` wait on a timer, then the last failure as `Io`. The peer
  // must run as our own user; any other peer is refused before anything is
  // sent. A path that does not fit a Unix socket address fails at once.
  static asio::awaitable<std::expected<Client, IpcError>> connect(
      std::filesystem::path socket_path);

  Client(Client&&) noexcept = default;
  Client& operator=(Client&&) noexcept = default;

  [[nodiscard]] Socket& socket() noexcept { return socket_; }

 private:
  friend struct detail::ClientAccess;
  explicit Client(Socket socket) : socket_(std::move(socket)) {}

  Socket socket_;
};

}  // namespace tovrik_ipc
