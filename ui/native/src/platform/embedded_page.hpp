#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace wenvara_ui_lib::platform {

// One file of the built page, compressed as a single Brotli stream when the
// program was built.
struct EmbeddedAsset {
  std::string_view path;  // absolute, "/" separated
  std::span<const std::uint8_t> brotli;
};

// A script the shell injects into every page of ours, with its digest as a
// content-security-policy hash source ("'sha256-…'").
struct InjectedScript {
  std::string_view source;
  std::string_view digest;
};

// Generated at build time from the built page and the injected scripts.
[[nodiscard]] std::span<const EmbeddedAsset> embedded_assets();
[[nodiscard]] std::span<const InjectedScript> injected_scripts();

}  // namespace wenvara_ui_lib::platform
