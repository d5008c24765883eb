#pragma once

#include <filesystem>
#include <optional>

namespace wenvara_ui_lib {

// The user's profile folder: `HOME` when set and not empty, else the home
// directory of the user's password-database entry; none when neither is known.
// Looked up afresh on every call.
[[nodiscard]] std::optional<std::filesystem::path> profile_folder();

// The home directory of our uid's password-database entry; none when it has
// no entry or the entry names none.
[[nodiscard]] std::optional<std::filesystem::path> password_database_home();

// The per-user tool folder `.tovrik` in the profile folder.
[[nodiscard]] std::optional<std::filesystem::path> tool_folder();

}  // namespace wenvara_ui_lib
