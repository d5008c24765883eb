/*
 * Works out where an entry file lives: a base folder taken from the environment, with the encoded
 * service and account names below it. It only builds paths and does not check that they exist or
 * create them.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "tovrik_keystore/encode.hpp"
#include "tovrik_keystore/keystore.hpp"

namespace tovrik_keystore {
namespace {

// An empty `HOME` counts as unset and leads to the password database. An empty result means that
// no home folder is known, which `keystore_root` tests for.
std::filesystem::path home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return {};
}

}  // namespace

std::expected<std::filesystem::path, KeystoreError> keystore_root() {
  // The order of these checks is the precedence: the first variable that qualifies wins, and later
  // ones are not looked at.
  if (const char* local = std::getenv("LOCALAPPDATA")) return std::filesystem::path(local);
  if (const char* profile = std::getenv("USERPROFILE")) {
    return std::filesystem::path(profile) / "AppData" / "Local";
  }
  // The XDG base-directory rules ignore an empty or relative value.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
    return std::filesystem::path(data);
  }
  if (auto home = home_folder(); !home.empty()) return home / ".local" / "share";
  return std::unexpected(KeystoreError::platform(
      "neither LOCALAPPDATA nor USERPROFILE set; cannot locate keystore root"));
}

std::expected<std::filesystem::path, KeystoreError> entry_path(const std::filesystem::path& root,
                                                               std::string_view service,
                                                               std::string_view account) {
  auto service_part = encode_component(service);
  if (!service_part) return std::unexpected(service_part.error());
  auto account_part = encode_component(account);
  if (!account_part) return std::unexpected(account_part.error());
  // Encoding has to come before joining, because `operator/` discards the left side when the right
  // side is absolute. A service "/x" arrives here as "%2Fx" and stays one folder below the root.
  // The suffix is added after encoding, so account "x." gives "x%2E.dpapi".
  return root / "Wenvara" / "keystore" / *service_part / (*account_part + ".dpapi");
}

std::string debug_path(const std::filesystem::path& path) {
  std::string out = "\"";
  for (char c : path.string()) {
    if (c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace tovrik_keystore
