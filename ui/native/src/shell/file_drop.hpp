#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wenvara_ui_lib::shell {

// The event the main window's page receives for files dropped on it, with the
// payload {"paths": [...]}.
inline constexpr std::string_view kFileDropEvent = "file-drop";

// The local paths named by a dropped `text/uri-list`: `file:` URIs on this
// machine (no host or "localhost"), percent-decoded. Anything else — other
// schemes, other hosts, comments, a broken escape, a relative or non-UTF-8
// path, an embedded NUL — is left out.
[[nodiscard]] std::vector<std::string> paths_from_uri_list(std::string_view uri_list);

// The event's payload for `paths`.
[[nodiscard]] std::string file_drop_payload(const std::vector<std::string>& paths);

}  // namespace wenvara_ui_lib::shell
