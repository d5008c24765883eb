#pragma once

#include <string>
#include <string_view>

namespace wenvara_ui_lib::shell {

// The hash source of a script for a content security policy:
// "'sha256-" + base64 of its SHA-256 + "'". The page generator computes the
// embedded digests with it at build time, so they cannot drift from the
// policy the program serves.
[[nodiscard]] std::string script_hash_source(std::string_view script);

}  // namespace wenvara_ui_lib::shell
