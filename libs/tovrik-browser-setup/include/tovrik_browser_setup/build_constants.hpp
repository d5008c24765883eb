#pragma once

#include <string>
#include <string_view>

namespace tovrik_browser_setup {

// The native-messaging host name of our browser host; it also names the
// manifest file each browser reads.
inline constexpr std::string_view kHostName = "org.wenvara.browser_host";

// The store's identifier of our browser extension.
inline constexpr std::string_view kExtensionId = "njljfidahmnikmebegegkdcjncpenkan";

// The origin a manifest must allow: "chrome-extension://{id}/".
[[nodiscard]] inline std::string expected_origin() {
  return std::string("chrome-extension://") + std::string(kExtensionId) + "/";
}

}  // namespace tovrik_browser_setup
