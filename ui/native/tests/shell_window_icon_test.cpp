#include <gtest/gtest.h>

#include "shell/window_icon.hpp"

namespace wenvara_ui_lib::shell {
namespace {

struct Pixel {
  int r, g, b, a;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

Pixel at(int x, int y) {
  const auto& icon = default_window_icon();
  const auto* p = &icon[static_cast<std::size_t>((y * kWindowIconSize + x) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

constexpr Pixel kInk{0x15, 0x12, 0x0d, 0xff};
constexpr Pixel kPaper{0xf2, 0xec, 0xde, 0xff};

TEST(WindowIcon, IsTheMarkOnInk) {
  EXPECT_EQ(default_window_icon().size(), 4096u);
  EXPECT_EQ(at(0, 0), kInk);
  EXPECT_EQ(at(31, 31), kInk);
  EXPECT_EQ(at(15, 12), kPaper);  // the keyhole's head
  EXPECT_EQ(at(15, 20), kPaper);  // its stem
  EXPECT_EQ(at(7, 10), kPaper);   // the left brace
  EXPECT_EQ(at(24, 10), kPaper);  // the right brace
  // Opaque everywhere, and the right half mirrors the left.
  for (int y = 0; y < kWindowIconSize; ++y) {
    for (int x = 0; x < kWindowIconSize; ++x) {
      EXPECT_EQ(at(x, y).a, 0xff);
      EXPECT_EQ(at(x, y), at(kWindowIconSize - 1 - x, y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
