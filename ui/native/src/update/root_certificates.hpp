#pragma once

#include <string_view>

namespace wenvara_ui_lib::update {

// The public root authorities compiled into the program, as PEM text.
[[nodiscard]] std::string_view compiled_roots();

}  // namespace wenvara_ui_lib::update
