#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace wenvara_ui_lib::audit {

// Replaces the file at `dest` with `text` as a whole or not at all: the text
// goes to a new file in the same folder, is flushed, and is renamed over the
// old one. On failure the old file stays as it was and the answer is the
// system's error text. A link is followed and its file replaced; the link
// stays. A replaced file keeps its permission bits; a new one gets 0666
// minus the umask. A directory or another non-regular file is refused.
[[nodiscard]] std::expected<void, std::string> replace_file(const std::string& dest,
                                                            std::string_view text);

}  // namespace wenvara_ui_lib::audit
