#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tovrik_browser_setup/browser.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace tovrik_browser_setup {

// What one browser holds of our integration.
struct BrowserState {
  std::string id;
  std::string label;
  // The data directory exists as a directory.
  bool found = false;
  // An application bundle of the browser exists.
  bool app_installed = false;
  // The manifest exists as a regular file.
  bool manifest_installed = false;
  // The manifest names our host, allows our extension and points at the host.
  bool manifest_ok = false;
  std::string manifest_path;
  // The manifest's `path` as written, when it was read and is a text.
  std::optional<std::string> host_path;

  friend bool operator==(const BrowserState&, const BrowserState&) = default;
};

// An existing regular file (links followed); no permission bit is consulted.
[[nodiscard]] bool is_executable(const std::filesystem::path& path);

// One browser's state; without `expected_host` the manifest's host path is
// not compared with ours. Never fails: what cannot be read counts as absent.
[[nodiscard]] BrowserState browser_state(const Browser& browser, const std::filesystem::path& home,
                                         const std::optional<std::filesystem::path>& expected_host);

// Every browser's state, in table order.
[[nodiscard]] std::vector<BrowserState> status(
    const std::filesystem::path& home, const std::optional<std::filesystem::path>& expected_host);

}  // namespace tovrik_browser_setup

namespace tovrik_proto::codec {
template <>
struct RecordTraits<tovrik_browser_setup::BrowserState> {
  using S = tovrik_browser_setup::BrowserState;
  static constexpr FieldDesc fields[] = {
      field<&S::id>("id", Presence::Required),
      field<&S::label>("label", Presence::Required),
      field<&S::found>("found", Presence::Required),
      field<&S::app_installed>("app_installed", Presence::Required),
      field<&S::manifest_installed>("manifest_installed", Presence::Required),
      field<&S::manifest_ok>("manifest_ok", Presence::Required),
      field<&S::manifest_path>("manifest_path", Presence::Required),
      field<&S::host_path>("host_path", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct BrowserState", fields};
};
}  // namespace tovrik_proto::codec
