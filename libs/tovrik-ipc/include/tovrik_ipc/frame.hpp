#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <string_view>

#include <asio/awaitable.hpp>

#include "tovrik_ipc/client.hpp"
#include "tovrik_ipc/error.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_ipc {

// The largest frame body either side may send (1 MiB).
inline constexpr std::size_t max_frame_len = 1'048'576;

struct ExchangeOptions {
  // Bounds the whole exchange, from the first byte written to the last read.
  std::chrono::steady_clock::duration timeout = std::chrono::seconds(30);
};

// Writes the 4-byte big-endian length, then the body. A body over
// `max_frame_len` fails with `FrameTooLarge` and nothing is written.
asio::awaitable<std::expected<void, IpcError>> write_frame(Client::Socket& socket,
                                                           std::string_view body);

// Reads one frame and returns its body; a small frame arrives in one read.
// An announced length over `max_frame_len` fails with `FrameTooLarge` before
// room is made for the body; a stream that ends inside the frame fails as
// "early eof". Bytes after the frame are left unread or dropped.
asio::awaitable<std::expected<tovrik_proto::SecretString, IpcError>> read_frame(
    Client::Socket& socket);

// One request frame and one reply frame over the connection, which it
// consumes: the connection is closed when the exchange ends, whatever the
// outcome. Returns the reply body as it came; the caller reads it and checks
// its id. `request_body` must stay alive until the exchange completes. When
// `options.timeout` runs out first, the socket is shut down and the exchange
// fails as `TimedOut`.
asio::awaitable<std::expected<tovrik_proto::SecretString, IpcError>> exchange(
    Client client, std::string_view request_body, ExchangeOptions options = {});

}  // namespace tovrik_ipc
