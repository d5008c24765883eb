#pragma once

#include <expected>
#include <string_view>

#include "ipc/ui_ipc_error.hpp"

namespace wenvara_ui_lib::sync {

// The daemon sends the relay our vault's sync traffic and the bearer token,
// so a relay must be reached over https; plain http only on this machine
// (localhost, 127.0.0.0/8, [::1]). The daemon parses the URL again, so what
// parsers may read differently is refused too: white space, control
// characters or backslashes anywhere, a user name or password, and a host not
// written exactly as it is read. Refused: Local "bad_argument".
[[nodiscard]] std::expected<void, ipc::UiIpcError> check_relay_url(std::string_view url);

}  // namespace wenvara_ui_lib::sync
