#pragma once

#include <string_view>

namespace wenvara_ui_lib::secrets {

// The passphrase word list compiled into the program: distinct lower-case
// words of 3 to 9 letters, one per line, each ended by a line feed, in byte
// order. At most 65,536 words, so 16 random bits can pick any of them.
[[nodiscard]] std::string_view word_list() noexcept;

}  // namespace wenvara_ui_lib::secrets
