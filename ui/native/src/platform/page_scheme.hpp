#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "platform/context.hpp"

namespace wenvara_ui_lib::platform {

// Serves the embedded page under our origin, decompressing the file on every
// request; every HTML response carries the content security policy.
void register_page_scheme(WebKitWebContext* web_context, const AppContext& context);

// The whole Brotli stream decompressed, or an error text.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> brotli_decompress(
    std::span<const std::uint8_t> compressed);

}  // namespace wenvara_ui_lib::platform
