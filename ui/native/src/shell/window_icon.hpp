#pragma once

#include <array>
#include <cstdint>

namespace wenvara_ui_lib::shell {

inline constexpr int kWindowIconSize = 32;

// The default window icon as straight RGBA bytes, row by row: the product
// mark, a light keyhole between a pair of curly braces on the ink-950
// background.
using WindowIcon = std::array<std::uint8_t, kWindowIconSize * kWindowIconSize * 4>;
[[nodiscard]] const WindowIcon& default_window_icon();

}  // namespace wenvara_ui_lib::shell
