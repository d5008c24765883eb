#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace wenvara_ui_lib::clipboard {

// Puts a secret text on the clipboard through the write bookkeeping (marked
// for clipboard managers to skip) and starts its automatic clear after the
// services' delay. The change token, or "clipboard write failed: {}".
asio::awaitable<std::expected<std::int64_t, std::string>> copy_secret(
    core::Services& svc, const tovrik_proto::SecretString& text);

// Sleeps for the services' clear delay, then clears the clipboard if it
// still holds the write with `token`. Not awaited; a failure is only logged.
asio::awaitable<void> clear_after_delay(core::Services& svc, std::int64_t token);

}  // namespace wenvara_ui_lib::clipboard
