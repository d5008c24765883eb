#include "sync/relay_url.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace wenvara_ui_lib::sync {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Four decimal parts, each 0–255, the first 127.
bool is_loopback_v4(std::string_view host) {
  int parts = 0;
  int first = -1;
  while (true) {
    const std::size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    if (part.empty() || part.size() > 3 ||
        !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    const int value = std::stoi(std::string(part));
    if (value > 255) return false;
    if (parts == 0) first = value;
    ++parts;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  return parts == 4 && first == 127;
}

// The authority's host: after any user information, before any port; empty
// when there is none or the brackets of an address are not closed.
std::string_view host_of(std::string_view authority) {
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return {};
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return {};
    return authority.substr(0, close + 1);
  }
  return authority.substr(0, authority.find(':'));
}

bool is_loopback_host(std::string_view host) {
  if (host == "[::1]") return true;
  const std::string name = lower(host);
  return name == "localhost" || is_loopback_v4(name);
}

}  // namespace

std::expected<void, ipc::UiIpcError> check_relay_url(std::string_view url) {
  const std::size_t colon = url.find("://");
  if (colon != std::string_view::npos) {
    const std::string scheme = lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 3);
    const std::string_view host = host_of(rest.substr(0, rest.find_first_of("/?#")));
    if (!host.empty() && (scheme == "https" || (scheme == "http" && is_loopback_host(host)))) {
      return {};
    }
  }
  return std::unexpected(ipc::UiIpcError::local("bad_argument", "relay URL must use https"));
}

}  // namespace wenvara_ui_lib::sync
