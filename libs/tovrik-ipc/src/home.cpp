/*
 * Derives the daemon's socket path from the environment, with nothing cached between calls.
 */
#include "tovrik_ipc/home.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tovrik_ipc {
namespace {

const char* non_empty_env(const char* name) {
  const char* value = std::getenv(name);
  // An empty value counts as unset; joined as it is, it would give the relative path ".tovrik",
  // which depends on the working directory.
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::filesystem::path tovrik_home() {
  if (const char* profile = non_empty_env("USERPROFILE")) {
    return std::filesystem::path(profile) / ".tovrik";
  }
  if (const char* home = non_empty_env("HOME")) return std::filesystem::path(home) / ".tovrik";
  // Uid 1000 gets /tmp/.tovrik-1000, so users sharing /tmp have different paths.
  return std::filesystem::path("/tmp") / (".tovrik-" + std::to_string(getuid()));
}

std::filesystem::path default_socket_path() {
  return tovrik_home() / "tovrik.sock";
}

std::filesystem::path socket_path() {
  if (const char* value = std::getenv("TOVRIK_SOCKET")) return std::filesystem::path(value);
  return default_socket_path();
}

}  // namespace tovrik_ipc
