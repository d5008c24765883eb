#include "shell/window_icon.hpp"

#include <cmath>
#include <cstdlib>

namespace wenvara_ui_lib::shell {

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kInk950{0x15, 0x12, 0x0d};
constexpr Rgb kPaper{0xf2, 0xec, 0xde};

// The left brace as a polyline of its centre: upper arm, stem, point, stem,
// lower arm. The right brace is its mirror image.
bool on_left_brace(int x, int y) {
  const int top = 6, middle = 15, bottom = 25;
  if (y < top || y > bottom) return false;
  if (y == top || y == bottom) return x >= 8 && x <= 10;        // the arms
  if (y == middle || y == middle + 1) return x >= 4 && x <= 5;  // the point
  if (y == middle - 1 || y == middle + 2) return x == 6;
  return x == 7;  // the stems
}

bool in_keyhole(int x, int y) {
  // A round head and a stem that widens downwards, on the vertical centre line.
  const double cx = 15.5, cy = 12.5;
  const double dx = x - cx, dy = y - cy;
  if (dx * dx + dy * dy <= 3.6 * 3.6) return true;
  if (y >= 14 && y <= 22) {
    const double half = 1.0 + (y - 14) * 0.25;
    return std::abs(dx) <= half;
  }
  return false;
}

WindowIcon draw() {
  WindowIcon icon{};
  for (int y = 0; y < kWindowIconSize; ++y) {
    for (int x = 0; x < kWindowIconSize; ++x) {
      const bool mark =
          on_left_brace(x, y) || on_left_brace(kWindowIconSize - 1 - x, y) || in_keyhole(x, y);
      const Rgb c = mark ? kPaper : kInk950;
      std::uint8_t* px = &icon[static_cast<std::size_t>((y * kWindowIconSize + x) * 4)];
      px[0] = c.r;
      px[1] = c.g;
      px[2] = c.b;
      px[3] = 0xff;
    }
  }
  return icon;
}

}  // namespace

const WindowIcon& default_window_icon() {
  static const WindowIcon icon = draw();
  return icon;
}

}  // namespace wenvara_ui_lib::shell
