#include "tovrik_ipc/frame.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>
#include <asio/read.hpp>
#include <asio/redirect_error.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "deadline.hpp"
#include "io_error.hpp"

namespace tovrik_ipc {
namespace {

using tovrik_proto::SecretString;
using Body = std::expected<SecretString, IpcError>;

// What the first read asks for beyond the header: enough for most replies to
// arrive, header and body, in one system call.
constexpr std::size_t first_read = 4096;

// Grows the buffer to `n` zero bytes in one allocation, so the reply lands in
// wiping storage and never in a temporary.
void zero_fill(SecretString& buffer, std::size_t n) {
  static constexpr std::array<char, 4096> zeros{};
  buffer.reserve(n);
  while (n > 0) {
    const std::size_t chunk = std::min(n, zeros.size());
    buffer.append(zeros.data(), chunk);
    n -= chunk;
  }
}

bool would_block(const std::error_code& ec) {
  return ec == asio::error::would_block || ec == asio::error::try_again;
}

asio::awaitable<Body> round_trip(Client::Socket& socket, std::string_view body) {
  if (auto written = co_await write_frame(socket, body); !written) {
    co_return std::unexpected(std::move(written.error()));
  }
  co_return co_await read_frame(socket);
}

}  // namespace

asio::awaitable<std::expected<void, IpcError>> write_frame(Client::Socket& socket,
                                                           std::string_view body) {
  co_await asio::this_coro::throw_if_cancelled(false);
  if (body.size() > max_frame_len) {
    co_return std::unexpected(IpcError::FrameTooLarge{body.size()});
  }
  const auto len = static_cast<std::uint32_t>(body.size());
  const std::array<unsigned char, 4> header = {
      static_cast<unsigned char>(len >> 24), static_cast<unsigned char>(len >> 16),
      static_cast<unsigned char>(len >> 8), static_cast<unsigned char>(len)};
  const std::size_t total = header.size() + body.size();

  std::error_code ec;
  std::size_t sent = 0;
  // On a non-blocking socket a frame that fits the socket's buffer goes out
  // at once, without a trip through the event loop.
  if (socket.non_blocking()) {
    const std::array<asio::const_buffer, 2> frame = {asio::buffer(header),
                                                     asio::buffer(body.data(), body.size())};
    sent = socket.send(frame, 0, ec);
    if (ec && !would_block(ec)) co_return std::unexpected(detail::io_error(ec));
  }
  if (sent < total) {
    const std::size_t header_left = header.size() - std::min(sent, header.size());
    const std::size_t body_from = sent > header.size() ? sent - header.size() : 0;
    const std::array<asio::const_buffer, 2> rest = {
        asio::buffer(header.data() + header.size() - header_left, header_left),
        asio::buffer(body.data() + body_from, body.size() - body_from)};
    ec = {};
    sent += co_await asio::async_write(socket, rest, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return std::unexpected(detail::io_error(ec));
  }
  // async_write stops without an error when a write accepts nothing.
  if (sent != total) {
    co_return std::unexpected(detail::io_error(IoKind::WriteZero, "failed to write whole buffer"));
  }
  co_return std::expected<void, IpcError>{};
}

asio::awaitable<Body> read_frame(Client::Socket& socket) {
  co_await asio::this_coro::throw_if_cancelled(false);
  std::array<unsigned char, 4> header{};
  std::size_t header_read = 0;
  // The header and the start of the body are read together; the start
  // waits here until the length says how much room the body needs.
  SecretString start;
  zero_fill(start, first_read);
  std::size_t start_read = 0;
  std::error_code ec;
  while (header_read < header.size()) {
    const std::array<asio::mutable_buffer, 2> buffers = {
        asio::buffer(header.data() + header_read, header.size() - header_read),
        asio::buffer(start.data(), start.size())};
    const std::size_t n =
        co_await socket.async_read_some(buffers, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return std::unexpected(detail::io_error(ec));
    const std::size_t to_header = std::min(n, header.size() - header_read);
    header_read += to_header;
    start_read = n - to_header;
  }

  const std::uint32_t len = (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) |
                            (std::uint32_t{header[2]} << 8) | std::uint32_t{header[3]};
  if (len > max_frame_len) co_return std::unexpected(IpcError::FrameTooLarge{len});

  SecretString body;
  zero_fill(body, len);
  // Bytes past the frame are not ours to read; the connection ends here.
  const std::size_t have = std::min<std::size_t>(start_read, len);
  if (have > 0) std::memcpy(body.data(), start.data(), have);
  start.clear();
  if (have < len) {
    co_await asio::async_read(socket, asio::buffer(body.data() + have, len - have),
                              asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return std::unexpected(detail::io_error(ec));
  }
  co_return body;
}

asio::awaitable<Body> exchange(Client client, std::string_view request_body,
                               ExchangeOptions options) {
  co_await asio::this_coro::throw_if_cancelled(false);
  // The exchange is one coroutine doing one operation at a time; the watcher
  // only shuts the socket down, a system call safe beside any of them, so no
  // strand is needed even when the executor has several threads.
  detail::Deadline deadline(client.socket().native_handle(), options.timeout);
  auto reply = co_await round_trip(client.socket(), request_body);
  deadline.disarm();
  if (deadline.expired() && !reply) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(options.timeout).count();
    auto text = fmt::format("timed out after {} ms waiting for the daemon", ms);
    co_return std::unexpected(detail::io_error(IoKind::TimedOut, std::move(text)));
  }
  co_return std::move(reply);
}

}  // namespace tovrik_ipc
