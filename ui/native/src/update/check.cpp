#include "update/check.hpp"

#include <cstdlib>
#include <exception>

#include "core/read_file.hpp"
#include "update/https_fetch.hpp"
#include "update/latest_manifest.hpp"
#include "update/root_certificates.hpp"
#include "update/semver.hpp"

#ifndef WENVARA_UPDATE_ENDPOINT
#define WENVARA_UPDATE_ENDPOINT "https://updates.wenvara.invalid"
#endif

namespace wenvara_ui_lib::update {
namespace {

// The endpoint of the build, unless the environment names another.
std::string endpoint() {
  if (const char* e = std::getenv("WENVARA_UPDATE_ENDPOINT"); e != nullptr && *e != '\0') {
    return e;
  }
  return WENVARA_UPDATE_ENDPOINT;
}

// The compiled-in roots, or the certificates of the file the environment
// names instead; none when that file cannot be read.
std::optional<std::string> trusted_roots() {
  const char* file = std::getenv("WENVARA_UPDATE_CA_FILE");
  if (file == nullptr || *file == '\0') return std::string(compiled_roots());
  auto pem = core::read_file(file);
  if (!pem) return std::nullopt;
  return std::move(*pem);
}

std::optional<std::string> fetch_manifest() {
  auto roots = trusted_roots();
  if (!roots) return std::nullopt;
  const std::string agent = "wenvara/" + std::string(kCurrentVersion);
  const FetchOptions options{.roots_pem = *roots, .user_agent = agent};
  return https_get(endpoint() + "/releases/latest.json", options);
}

}  // namespace

UpdateStatus status_from_body(const std::optional<std::string>& body) {
  UpdateStatus status;
  if (!body) return status;
  auto manifest = read_latest_manifest(*body);
  if (!manifest) return status;
  const auto latest = parse_semver(manifest->version);
  const auto current = parse_semver(kCurrentVersion);
  status.update_available = latest && current && *latest > *current;
  status.latest = std::move(manifest->version);
  status.url = https_only(std::move(manifest->url));
  status.checked = true;
  return status;
}

asio::awaitable<UpdateStatus> check(core::Services& svc) {
  std::optional<std::string> body;
  try {
    body = co_await core::run_blocking(svc.runtime, &fetch_manifest);
  } catch (...) {
    // A failed check reports itself as unchecked, nothing more.
  }
  co_return status_from_body(body);
}

}  // namespace wenvara_ui_lib::update
