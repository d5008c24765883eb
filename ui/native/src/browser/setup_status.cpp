/*
 * Gathers the browser tab's status in one pass, where a missing path leaves its fields at their
 * defaults and does not fail the whole.
 */
#include "browser/setup_status.hpp"

#include <system_error>

#include "tovrik_browser_setup/build_constants.hpp"
#include "tovrik_ipc/pipe_name.hpp"

namespace wenvara_ui_lib::browser {

BrowserSetupStatus collect_status(const std::filesystem::path& home,
                                  const std::optional<std::filesystem::path>& host,
                                  const std::optional<std::filesystem::path>& extension_dir) {
  BrowserSetupStatus s;
  // The path is reported even when no executable is there; `host_present` answers that separately.
  if (host) {
    s.host_path = tovrik_ipc::path_to_text(*host);
    s.host_present = tovrik_browser_setup::is_executable(*host);
  }
  if (extension_dir) {
    s.extension_dir = tovrik_ipc::path_to_text(*extension_dir);
    std::error_code ec;
    s.extension_present = std::filesystem::is_regular_file(*extension_dir / "manifest.json", ec);
  }
  s.extension_id = std::string(tovrik_browser_setup::kExtensionId);
  s.browsers = tovrik_browser_setup::status(home, host);
  // Agrees with `browser_setup_install`, which refuses every call.
  s.supported = false;
  return s;
}

}  // namespace wenvara_ui_lib::browser
