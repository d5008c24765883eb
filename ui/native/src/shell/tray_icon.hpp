#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace wenvara_ui_lib::shell {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The tray image: the product mark, a dark keyhole between a pair of curly
// braces, on a badge in the page's accent colour with a dark rim. The badge
// keeps the mark legible on dark and light panels alike.
inline constexpr Rgb kTrayBadge{0xd9, 0xb8, 0x73};
inline constexpr Rgb kTrayInk{0x15, 0x12, 0x0d};

// The sizes offered to trays that take several (StatusNotifierItem hosts).
inline constexpr std::array<int, 6> kTrayIconSizes = {16, 22, 24, 32, 48, 64};

// The image drawn for a `size` by `size` pixel slot: straight RGBA bytes, row
// by row. Empty for a size below 8 or above 512.
[[nodiscard]] std::vector<std::uint8_t> tray_icon_rgba(int size);

}  // namespace wenvara_ui_lib::shell
