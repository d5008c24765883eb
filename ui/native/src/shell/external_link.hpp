#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace wenvara_ui_lib::shell {

// Whether a page's request for a new window names a web address the desktop's
// browser may open: an absolute `http` or `https` URL with a host. Every other
// scheme (`javascript:`, `file:`, `data:`, our own origin…) is left alone.
[[nodiscard]] bool is_web_link(std::string_view url);

// Hands `url` to the desktop's default browser (`xdg-open`, started with an
// argument vector, never a shell) without waiting for it. The error is the
// system's text for a failed start.
[[nodiscard]] std::expected<void, std::string> open_in_browser(std::string_view url);

}  // namespace wenvara_ui_lib::shell
