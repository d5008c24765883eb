#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tovrik_proto/secret_string.hpp"

namespace tovrik_ipc {

inline constexpr std::uint32_t protocol_version = 13;

// A fresh random version 4 UUID, lower-case, hyphenated 8-4-4-4-12.
[[nodiscard]] std::string new_request_id();

// Appends the compact request envelope
// `{"id":"<id>","protocol_version":13,"method":<method_json>}`; `method_json`
// is the method object as already-written compact JSON.
void write_envelope(tovrik_proto::SecretString& out, std::string_view id,
                    std::string_view method_json);

}  // namespace tovrik_ipc
