#pragma once

#include <filesystem>

namespace tovrik_ipc {

// The per-user tovrik directory: `USERPROFILE`, else `HOME` (each only when set
// and not empty) joined with `.tovrik`; else `/tmp/.tovrik-<real uid>`.
[[nodiscard]] std::filesystem::path tovrik_home();

// `tovrik.sock` in the tovrik home.
[[nodiscard]] std::filesystem::path default_socket_path();

// The daemon's socket: `TOVRIK_SOCKET` unchanged when set (even to the empty
// text), else the default. Read afresh on every call, so a changed variable
// takes effect on the next one.
[[nodiscard]] std::filesystem::path socket_path();

}  // namespace tovrik_ipc
