/*
 * Looks at the disk and reports, for each browser in the table, how far its native-messaging setup
 * has come. A state is filled in stages: the manifest's location, the directory checks, the
 * manifest as a regular file, then its text, its JSON and its members. A stage that fails returns
 * what was gathered so far, so earlier answers stand and later ones keep their defaults. Nothing
 * is cached between calls.
 */
#include "tovrik_browser_setup/status.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "tovrik_browser_setup/build_constants.hpp"
#include "tovrik_ipc/pipe_name.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace tovrik_browser_setup {
namespace {

namespace fs = std::filesystem;
using tovrik_proto::json::Type;
using tovrik_proto::json::Value;

bool is_regular(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool directory_exists(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Opened close-on-exec: this runs on a pool whose other threads start
// programs, which must not inherit the file.
std::optional<std::string> read_file(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal can interrupt the read before any byte arrives; that is no failure, so the loop
    // asks again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      // Zero marks the end, so the text is complete. An error drops the bytes gathered so far,
      // because part of a manifest must not be judged as the whole.
      if (n < 0) return std::nullopt;
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// The value of `key` in an object (its last occurrence, as a map reads it);
// none for other values.
std::optional<Value> member(Value object, std::string_view key) {
  std::optional<Value> found;
  if (!object.is_object()) return found;
  for (std::uint32_t i = 0; i < object.size(); ++i) {
    // There is no early exit on a match: for {"path":1,"path":2} the loop must go on to reach 2.
    if (auto m = object.member(i); m.key == key) found = m.value;
  }
  return found;
}

bool names_our_host(Value manifest) {
  auto name = member(manifest, "name");
  return name && name->is_string() && name->str() == kHostName;
}

bool allows_our_extension(Value manifest) {
  auto origins = member(manifest, "allowed_origins");
  if (!origins || !origins->is_array()) return false;
  const std::string origin = expected_origin();
  for (std::uint32_t i = 0; i < origins->size(); ++i) {
    // Elements of other types are passed over, so [7, our origin] still matches at the second
    // element.
    Value o = origins->element(i);
    if (o.is_string() && o.str() == origin) return true;
  }
  return false;
}

// Equal component by component, so doubled or trailing separators do not
// matter while each component's text, case included, must.
bool same_path(const fs::path& a, const fs::path& b) {
  // Works on the text alone: "/a/./b//c" becomes "/a/b/c", but links are not followed, so two
  // links to one program count as different.
  const fs::path na = a.lexically_normal();
  const fs::path nb = b.lexically_normal();
  auto strip = [](const fs::path& p) {
    // A trailing separator leaves an empty last component.
    return p.has_filename() ? p : p.parent_path();
  };
  const fs::path ca = strip(na);
  const fs::path cb = strip(nb);
  return std::ranges::equal(
      ca, cb, [](const fs::path& x, const fs::path& y) { return x.native() == y.native(); });
}

}  // namespace

bool is_executable(const fs::path& path) {
  return is_regular(path);
}

BrowserState browser_state(const Browser& browser, const fs::path& home,
                           const std::optional<fs::path>& expected_host) {
  BrowserState state{.id = std::string(browser.id), .label = std::string(browser.label)};
  const fs::path manifest_path = browser.manifest_path(home);
  state.manifest_path = tovrik_ipc::path_to_text(manifest_path);
  state.found = directory_exists(browser.data_dir(home));
  state.app_installed = browser.app_path(home).has_value();
  state.manifest_installed = is_regular(manifest_path);
  if (!state.manifest_installed) return state;

  auto text = read_file(manifest_path);
  if (!text) return state;
  auto doc = tovrik_proto::json::parse(*text);
  if (!doc) return state;
  const Value root = doc->root();

  if (auto path = member(root, "path"); path && path->is_string()) {
    // Stored before the checks below, so a manifest that fails them still shows where it points.
    state.host_path = std::string(path->str());
  }
  // The order matters: the path must be known to exist as a value before it is dereferenced.
  state.manifest_ok = names_our_host(root) && allows_our_extension(root) && state.host_path &&
                      is_executable(*state.host_path) &&
                      (!expected_host || same_path(*state.host_path, *expected_host));
  return state;
}

std::vector<BrowserState> status(const fs::path& home,
                                 const std::optional<fs::path>& expected_host) {
  std::vector<BrowserState> states;
  for (const Browser& b : browsers())
    states.push_back(browser_state(b, home, expected_host));
  return states;
}

}  // namespace tovrik_browser_setup
