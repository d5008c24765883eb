/*
 * Reads the release manifest from JSON and filters the link in it. The result is a complete
 * manifest or none at all, never one without a version. The url is taken over as written, so a
 * caller must pass it through https_only before using it as a link.
 */
#include "update/latest_manifest.hpp"

#include <algorithm>
#include <set>

#include "tovrik_proto/json/reader.hpp"

namespace wenvara_ui_lib::update {

std::optional<LatestManifest> read_latest_manifest(std::string_view body) {
  auto doc = tovrik_proto::json::parse(body);
  if (!doc) return std::nullopt;
  const tovrik_proto::json::Value root = doc->root();
  if (!root.is_object()) return std::nullopt;

  std::set<std::string_view> seen;
  std::optional<std::string> version;
  LatestManifest manifest;
  for (std::uint32_t i = 0; i < root.size(); ++i) {
    const auto m = root.member(i);
    if (!seen.insert(m.key).second) return std::nullopt;
    if (m.key == "version") {
      if (!m.value.is_string()) return std::nullopt;
      version = std::string(m.value.str());
    } else if (m.key == "url") {
      if (m.value.is_string()) {
        manifest.url = std::string(m.value.str());
      } else if (!m.value.is_null()) {
        // A null url is let through and leaves the field empty, as a missing one does.
        return std::nullopt;
      }
    }
  }
  if (!version) return std::nullopt;
  manifest.version = std::move(*version);
  return manifest;
}

std::optional<std::string> https_only(std::optional<std::string> url) {
  constexpr std::string_view scheme = "https://";
  if (!url || url->size() < scheme.size()) return std::nullopt;
  const bool https = std::equal(scheme.begin(), scheme.end(), url->begin(), [](char a, char b) {
    return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
  });
  return https ? std::move(url) : std::nullopt;
}

}  // namespace wenvara_ui_lib::update
