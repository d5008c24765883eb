#include "shell/external_link.hpp"

#include <array>
#include <chrono>

#include "core/spawn.hpp"

namespace wenvara_ui_lib::shell {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool is_web_link(std::string_view url) {
  std::string_view rest;
  if (starts_with_ignoring_case(url, "https://")) {
    rest = url.substr(8);
  } else if (starts_with_ignoring_case(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  // A host must follow, and nothing in the address may break the argument
  // the browser receives apart.
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
    return false;
  }
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

std::expected<void, std::string> open_in_browser(std::string_view url) {
  auto program = core::find_program("xdg-open");
  if (!program) return std::unexpected(program.error());
  const std::array<std::string, 1> args{std::string(url)};
  // The opener may stay running as the browser itself: do not wait on it.
  auto started = core::spawn_and_wait(*program, args, std::chrono::milliseconds(0));
  if (!started) return std::unexpected(started.error());
  return {};
}

}  // namespace wenvara_ui_lib::shell
