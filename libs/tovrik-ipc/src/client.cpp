#include "tovrik_ipc/client.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "connect_as.hpp"
#include "io_error.hpp"

namespace tovrik_ipc {
namespace detail {

struct ClientAccess {
  static Client make(Client::Socket socket) { return Client(std::move(socket)); }
};

namespace {

using Result = std::expected<Client, IpcError>;

// sun_path needs room for the terminating zero; a longer path would be cut
// and could reach another socket, so it is refused instead.
constexpr std::size_t max_socket_path = sizeof(sockaddr_un::sun_path) - 1;

std::optional<IpcError> check_address(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    return io_error(IoKind::InvalidInput, "socket path contains a NUL byte");
  }
  if (path.size() > max_socket_path) {
    return io_error(IoKind::InvalidInput,
                    fmt::format("socket path too long for a Unix socket: {} bytes, at most {}",
                                path.size(), max_socket_path));
  }
  return std::nullopt;
}

std::optional<IpcError> check_peer(Client::Socket& socket, uid_t expected_uid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(socket.native_handle(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
    return io_error(std::error_code(errno, std::system_category()));
  }
  if (cred.uid != expected_uid) {
    return io_error(IoKind::PermissionDenied,
                    fmt::format("refused daemon peer running as uid {}, not as uid {}", cred.uid,
                                expected_uid));
  }
  return std::nullopt;
}

// A Unix socket connects, or fails, at once, so the connect is made here
// rather than through the event loop. Non-blocking from the start: a full
// listen queue answers EAGAIN, which is retried like any other failure,
// instead of stalling the thread. Each attempt is a bare descriptor, handed to
// the event loop only once it has connected: with no daemon running, a call
// makes twenty attempts, and none of them should touch the loop's registry.
std::error_code open_and_connect(Client::Socket& socket,
                                 const asio::local::stream_protocol::endpoint& endpoint) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return {errno, std::system_category()};
  if (::connect(fd, endpoint.data(), static_cast<socklen_t>(endpoint.size())) != 0) {
    const int error = errno;
    ::close(fd);
    return {error, std::system_category()};
  }
  std::error_code ec;
  socket.assign(endpoint.protocol(), fd, ec);
  if (ec) {
    ::close(fd);
    return ec;
  }
  socket.non_blocking(true, ec);
  return ec;
}

}  // namespace

asio::awaitable<Result> connect_as(std::filesystem::path socket_path, uid_t expected_uid) {
  co_await asio::this_coro::throw_if_cancelled(false);
  if (auto bad = check_address(socket_path.native())) co_return std::unexpected(std::move(*bad));

  const asio::local::stream_protocol::endpoint endpoint(socket_path.native());
  auto executor = co_await asio::this_coro::executor;
  Client::Socket socket(executor);
  asio::steady_timer pause(executor);
  std::optional<std::error_code> last;

  for (int attempt = 0; attempt < connect_attempts; ++attempt) {
    std::error_code ec = open_and_connect(socket, endpoint);
    if (!ec) {
      // A peer of another user is not retried: it will not turn into ours.
      if (auto refused = check_peer(socket, expected_uid)) {
        co_return std::unexpected(std::move(*refused));
      }
      co_return ClientAccess::make(std::move(socket));
    }
    // Every failure is kept and retried alike; the next attempt opens a
    // fresh socket.
    last = ec;
    std::error_code ignored;
    socket.close(ignored);

    pause.expires_after(connect_pause);
    co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return std::unexpected(io_error(ec));  // the caller cancelled
  }
  if (last) co_return std::unexpected(io_error(*last));
  co_return std::unexpected(io_error(IoKind::Other, "connect retry budget exhausted"));
}

}  // namespace detail

asio::awaitable<std::expected<Client, IpcError>> Client::connect(
    std::filesystem::path socket_path) {
  return detail::connect_as(std::move(socket_path), getuid());
}

}  // namespace tovrik_ipc
