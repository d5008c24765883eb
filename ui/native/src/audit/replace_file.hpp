#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/unique_fd.hpp"

namespace wenvara_ui_lib::audit {

// Replaces the file at `dest` with `text` as a whole or not at all: the text
// goes to a new file in the same folder, is flushed, and is renamed over the
// old one. On failure the old file stays as it was and the answer is the
// system's error text. A link is followed where the kernel would follow it on
// opening `dest`, and its file replaced; the link stays. A replaced file keeps
// its permission bits; a new one gets 0666 minus the umask. Until the rename
// only the owner can open the new file. A directory or another non-regular
// file is refused.
[[nodiscard]] std::expected<void, std::string> replace_file(const std::string& dest,
                                                            std::string_view text);

// A new, empty file beside `target` under a fresh, unguessable name,
// created exclusively and close-on-exec, with mode 0600 (the umask can only
// narrow it).
struct PrivateFile {
  std::filesystem::path path;
  core::UniqueFd fd;
};
[[nodiscard]] std::expected<PrivateFile, int> create_private_temporary(
    const std::filesystem::path& target);

}  // namespace wenvara_ui_lib::audit
