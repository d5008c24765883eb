#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>

#include <asio/awaitable.hpp>

#include "tovrik_ipc/client.hpp"

namespace tovrik_ipc::detail {

// Client::connect with the peer's expected uid as a parameter: the product
// passes our own uid; tests, which run as root, pass another to see the
// refusal.
asio::awaitable<std::expected<Client, IpcError>> connect_as(std::filesystem::path socket_path,
                                                            uid_t expected_uid);

}  // namespace tovrik_ipc::detail
