/*
 * Keeps a list of the variables this program set itself and filters them out of the environment
 * handed to programs it starts.
 */
#include "core/child_environment.hpp"

#include <cstdlib>
#include <string>
#include <string_view>

extern char** environ;

namespace wenvara_ui_lib::core {
namespace {

// "NAME=" of every variable set here; written only before threads start.
std::vector<std::string>& own_entries() {
  static std::vector<std::string> entries;
  return entries;
}

}  // namespace

void set_for_own_helpers(const char* name, const char* value) {
  if (std::getenv(name) != nullptr) return;
  // Recorded only if setenv succeeded.
  if (::setenv(name, value, 0) == 0) own_entries().push_back(std::string(name) + "=");
}

std::vector<char*> child_environment() {
  std::vector<char*> kept;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool own = false;
    // The stored equals sign makes the match exact: FOO= does not drop FOOBAR=1.
    for (const std::string& prefix : own_entries())
      own = own || text.starts_with(prefix);
    if (!own) kept.push_back(*entry);
  }
  kept.push_back(nullptr);
  return kept;
}

}  // namespace wenvara_ui_lib::core
