#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "breach/breach.hpp"
#include "clipboard/clipboard_service.hpp"
#include "core/runtime.hpp"
#include "import/previewed.hpp"
#include "ipc/endpoint.hpp"
#include "otp_live/grants.hpp"
#include "shell/shell_state.hpp"
#include "tovrik_keystore/key_provider.hpp"
#include "tovrik_presence/provider.hpp"

namespace wenvara_ui_lib::core {

// Everything the commands share for the life of the process. The program
// builds one; every test builds its own, so no state leaks between tests and
// nothing needs a process-wide setter.
struct Services {
  Services() = default;
  // Tasks still running end before the state they use goes.
  ~Services() { runtime.stop(); }
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Runtime runtime;
  // Where the daemon listens, resolved afresh for every call.
  ipc::Endpoint daemon;
  // Who confirms the user's presence; the system's prompt unless replaced.
  const tovrik_presence::PresenceProvider* presence = &tovrik_presence::system_provider();
  // The key that opens stored passphrases; none means the Secret Service's.
  std::optional<tovrik_keystore::KeyProvider> keys;
  // The system clipboard (attached by the GUI) and the record of our writes.
  clipboard::ClipboardService clipboard;
  // How long a copied value stays on the clipboard.
  std::chrono::milliseconds clipboard_clear_delay = std::chrono::seconds(25);
  // The last breach-check result, until the check is turned off or the
  // program ends.
  breach::LastResult breach_last;
  // The export files previewed for import, which commit and shredding accept.
  import::PreviewedFiles previewed_imports;
  // Live one-time-code windows.
  otp_live::GrantStore grants;
  // The wall clock live-code ends are reported in.
  std::function<std::chrono::system_clock::time_point()> wall_clock = [] {
    return std::chrono::system_clock::now();
  };
  // The registered shortcut, the small windows' blur rule, event listener ids.
  shell::ShellState shell;
  // The program's version, as the page's `app|version` reads it.
  std::string version;
};

}  // namespace wenvara_ui_lib::core
