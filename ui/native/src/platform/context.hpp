#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/embedded_page.hpp"
#include "shell/placement.hpp"

namespace wenvara_ui_lib::platform {

// Single-instance key on the session bus.
inline constexpr std::string_view APP_ID = "org.wenvara.Wenvara";

// The page's origin: our own scheme on a fixed host.
inline constexpr std::string_view PAGE_SCHEME = "wenvara";
inline constexpr std::string_view PAGE_ORIGIN = "wenvara://localhost";

// Everything the shell is handed once at start-up; fixed when the program is
// built and read-only afterwards.
struct AppContext {
  std::string_view product_name;
  std::string_view version;
  shell::WindowDefinition main_window;
  std::string content_security_policy;  // as sent with every HTML response
  std::span<const EmbeddedAsset> assets;
  std::span<const InjectedScript> scripts;
};

[[nodiscard]] AppContext build_context();

}  // namespace wenvara_ui_lib::platform
