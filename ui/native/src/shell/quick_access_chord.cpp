#include "shell/quick_access_chord.hpp"

#include <mutex>

namespace wenvara_ui_lib {
namespace {

// Constant-initialised, so it is ready before any other static runs.
struct ActiveShortcut {
  std::mutex mutex;
  std::optional<std::string> chord;
};
constinit ActiveShortcut QUICK_ACCESS_ACTIVE_SHORTCUT;

}  // namespace

void set_quick_access_active_shortcut(std::string chord) {
  std::lock_guard lock(QUICK_ACCESS_ACTIVE_SHORTCUT.mutex);
  QUICK_ACCESS_ACTIVE_SHORTCUT.chord = std::move(chord);
}

std::optional<std::string> quick_access_active_shortcut() {
  std::lock_guard lock(QUICK_ACCESS_ACTIVE_SHORTCUT.mutex);
  return QUICK_ACCESS_ACTIVE_SHORTCUT.chord;
}

}  // namespace wenvara_ui_lib
