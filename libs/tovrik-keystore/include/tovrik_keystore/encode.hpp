#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "tovrik_keystore/error.hpp"

namespace tovrik_keystore {

// One safe file-name component for `name`: never empty, no separators, drive
// colons, wildcards or control characters, never "." or "..", no trailing dot
// or blank, no reserved device name. The percent sign is escaped too, so two
// different names never share a component. An empty name fails with
// Platform "empty path component".
[[nodiscard]] std::expected<std::string, KeystoreError> encode_component(std::string_view name);

}  // namespace tovrik_keystore
