#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tovrik_browser_setup/status.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_ui_lib::browser {

// What the browser tab shows.
struct BrowserSetupStatus {
  // Browser integration is not offered on this platform.
  bool supported = false;
  std::optional<std::string> host_path;
  bool host_present = false;
  std::optional<std::string> extension_dir;
  // The folder holds a regular file "manifest.json".
  bool extension_present = false;
  std::string extension_id;
  std::vector<tovrik_browser_setup::BrowserState> browsers;
};

// Reads the delivered pieces and every browser's state; blocks on the file
// system. Without a host path the manifests' host paths are not compared.
[[nodiscard]] BrowserSetupStatus collect_status(
    const std::filesystem::path& home, const std::optional<std::filesystem::path>& host,
    const std::optional<std::filesystem::path>& extension_dir);

}  // namespace wenvara_ui_lib::browser

namespace tovrik_proto::codec {
template <>
struct RecordTraits<wenvara_ui_lib::browser::BrowserSetupStatus> {
  using S = wenvara_ui_lib::browser::BrowserSetupStatus;
  static constexpr FieldDesc fields[] = {
      field<&S::supported>("supported", Presence::Required),
      field<&S::host_path>("host_path", Presence::Optional),
      field<&S::host_present>("host_present", Presence::Required),
      field<&S::extension_dir>("extension_dir", Presence::Optional),
      field<&S::extension_present>("extension_present", Presence::Required),
      field<&S::extension_id>("extension_id", Presence::Required),
      field<&S::browsers>("browsers", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct BrowserSetupStatus", fields};
};
}  // namespace tovrik_proto::codec
