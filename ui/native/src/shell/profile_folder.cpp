/*
 * Finds the user's home directory, from the environment first and the password database second,
 * and derives the tool folder from it.
 */
#include "shell/profile_folder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace wenvara_ui_lib {

std::optional<std::filesystem::path> profile_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home);
  }
  return password_database_home();
}

std::optional<std::filesystem::path> password_database_home() {
  // The reentrant form: the panic log may look this up on any thread.
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no figure to suggest, hence the fallback size.
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 4096);
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the buffer was too small; it doubles until the entry fits or the size reaches 1
  // MiB.
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (std::size_t{1} << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  // `found` stays null both for a missing entry and for a failed lookup.
  if (found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') return std::nullopt;
  return std::filesystem::path(found->pw_dir);
}

std::optional<std::filesystem::path> tool_folder() {
  auto profile = profile_folder();
  if (!profile) return std::nullopt;
  return *profile / ".tovrik";
}

}  // namespace wenvara_ui_lib
