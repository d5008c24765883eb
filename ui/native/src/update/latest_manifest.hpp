#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wenvara_ui_lib::update {

// The release manifest of the update endpoint.
struct LatestManifest {
  std::string version;
  std::optional<std::string> url;
};

// One JSON object followed by nothing but white space, with a text
// `version` and a `url` that is a text, null or missing; other keys are
// ignored, a key given twice makes it unreadable.
[[nodiscard]] std::optional<LatestManifest> read_latest_manifest(std::string_view body);

// The address only when it is an https one: the page opens it as a link.
[[nodiscard]] std::optional<std::string> https_only(std::optional<std::string> url);

}  // namespace wenvara_ui_lib::update
