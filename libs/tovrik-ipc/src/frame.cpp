#include "tovrik_ipc/frame.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include <fmt/format.h>
#include <asio/co_spawn.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/read.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "io_error.hpp"

namespace tovrik_ipc {
namespace {

using tovrik_proto::SecretString;
using Body = std::expected<SecretString, IpcError>;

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

asio::awaitable<Body> round_trip(Client::Socket& socket, std::string_view body) {
  co_await asio::this_coro::throw_if_cancelled(false);
  if (auto written = co_await write_frame(socket, body); !written) {
    co_return std::unexpected(std::move(written.error()));
  }
  co_return co_await read_frame(socket);
}

// The exchange raced against a timer; the loser is cancelled and awaited, so
// nothing still refers to the socket when this returns.
asio::awaitable<Body> bounded_round_trip(Client::Socket& socket, std::string_view body,
                                         std::chrono::steady_clock::duration timeout) {
  using namespace asio::experimental::awaitable_operators;
  co_await asio::this_coro::throw_if_cancelled(false);
  asio::steady_timer timer(co_await asio::this_coro::executor, timeout);
  auto outcome = co_await (round_trip(socket, body) || timer.async_wait(asio::use_awaitable));
  if (outcome.index() == 1) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    auto text = fmt::format("timed out after {} ms waiting for the daemon", ms);
    co_return std::unexpected(detail::io_error(IoKind::TimedOut, std::move(text)));
  }
  co_return std::move(std::get<0>(outcome));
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
  const std::array<asio::const_buffer, 2> frame = {asio::buffer(header),
                                                   asio::buffer(body.data(), body.size())};

  std::error_code ec;
  const std::size_t n =
      co_await asio::async_write(socket, frame, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return std::unexpected(detail::io_error(ec));
  // async_write stops without an error when a write accepts nothing.
  if (n != header.size() + body.size()) {
    co_return std::unexpected(detail::io_error(IoKind::WriteZero, "failed to write whole buffer"));
  }
  co_return std::expected<void, IpcError>{};
}

asio::awaitable<Body> read_frame(Client::Socket& socket) {
  co_await asio::this_coro::throw_if_cancelled(false);
  std::array<unsigned char, 4> header{};
  std::error_code ec;
  co_await asio::async_read(socket, asio::buffer(header),
                            asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return std::unexpected(detail::io_error(ec));

  const std::uint32_t len = (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) |
                            (std::uint32_t{header[2]} << 8) | std::uint32_t{header[3]};
  if (len > max_frame_len) co_return std::unexpected(IpcError::FrameTooLarge{len});

  SecretString body;
  zero_fill(body, len);
  if (len > 0) {
    co_await asio::async_read(socket, asio::buffer(body.data(), len),
                              asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return std::unexpected(detail::io_error(ec));
  }
  co_return body;
}

asio::awaitable<Body> exchange(Client client, std::string_view request_body,
                               ExchangeOptions options) {
  co_await asio::this_coro::throw_if_cancelled(false);
  // On a strand, the timer and the socket's completions never run at once,
  // even when the caller's executor has several threads.
  auto strand = asio::make_strand(co_await asio::this_coro::executor);
  co_return co_await asio::co_spawn(
      strand, bounded_round_trip(client.socket(), request_body, options.timeout),
      asio::use_awaitable);
}

}  // namespace tovrik_ipc
