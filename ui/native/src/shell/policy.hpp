#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/script_hash.hpp"

namespace wenvara_ui_lib::shell {

// The page loads scripts, styles and fonts only from its own origin, images
// also from data: addresses, and reaches the native side only through the
// command bridge; it embeds no objects, cannot be framed and posts forms
// only to itself.
inline constexpr std::string_view CONTENT_SECURITY_POLICY =
    "default-src 'self'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self' ipc: http://ipc.localhost; script-src 'self'; object-src 'none'; "
    "base-uri 'self'; frame-ancestors 'none'; form-action 'self'";

// `policy` with `sources` appended to `directive`; a missing directive is
// added at the end.
[[nodiscard]] std::string add_policy_sources(std::string_view policy, std::string_view directive,
                                             std::span<const std::string> sources);

// The policy every HTML page is served with: the scripts the shell injects
// into each page are allowed by their digests.
[[nodiscard]] std::string page_policy(std::span<const std::string_view> injected_scripts);

}  // namespace wenvara_ui_lib::shell
