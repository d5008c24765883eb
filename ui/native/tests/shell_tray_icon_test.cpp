#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "shell/tray_icon.hpp"

namespace wenvara_ui_lib::shell {
namespace {

double linear(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(Rgb c) {
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Rgb a, Rgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The icon as a panel shows it: each pixel blended over the panel's colour.
struct OnPanel {
  int size;
  std::vector<std::uint8_t> raw;
  Rgb panel;

  Rgb raw_rgb(int x, int y) const {
    const auto* p = &raw[(static_cast<std::size_t>(y) * size + x) * 4];
    return {p[0], p[1], p[2]};
  }
  int alpha(int x, int y) const { return raw[(static_cast<std::size_t>(y) * size + x) * 4 + 3]; }
  Rgb shown(int x, int y) const {
    const Rgb c = raw_rgb(x, y);
    const double a = alpha(x, y) / 255.0;
    const auto mix = [a](std::uint8_t fg, std::uint8_t bg) {
      return static_cast<std::uint8_t>(std::lround(fg * a + bg * (1 - a)));
    };
    return {mix(c.r, panel.r), mix(c.g, panel.g), mix(c.b, panel.b)};
  }
};

constexpr Rgb kDarkPanel{0x1d, 0x1f, 0x21};
constexpr Rgb kLightPanel{0xf6, 0xf5, 0xf4};

TEST(TrayIcon, DrawnForEveryOfferedSizeAndRefusesOthers) {
  for (const int size : kTrayIconSizes) {
    EXPECT_EQ(tray_icon_rgba(size).size(), static_cast<std::size_t>(size * size * 4)) << size;
  }
  EXPECT_TRUE(tray_icon_rgba(7).empty());
  EXPECT_TRUE(tray_icon_rgba(513).empty());
  EXPECT_TRUE(tray_icon_rgba(-16).empty());
}

// The mark's own pixels against the badge around them: the ink pixels inside
// the badge's inner area (the rim lies outside it) and the badge's ground.
TEST(TrayIcon, MarkStandsOffItsBadgeOnDarkAndLightPanels) {
  for (const Rgb panel : {kDarkPanel, kLightPanel}) {
    for (const int size : kTrayIconSizes) {
      const OnPanel icon{size, tray_icon_rgba(size), panel};
      const int from = size * 15 / 100, to = size - from;
      int mark = 0, ground = 0;
      double worst = 1e9;
      for (int y = from; y < to; ++y) {
        for (int x = from; x < to; ++x) {
          ASSERT_EQ(icon.alpha(x, y), 255) << size << " " << x << "," << y;
          if (icon.raw_rgb(x, y) == kTrayBadge) ++ground;
          if (icon.raw_rgb(x, y) != kTrayInk) continue;
          ++mark;
          // Every ground pixel beside a mark pixel.
          for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            if (icon.raw_rgb(x + dx, y + dy) == kTrayBadge) {
              worst = std::min(worst, contrast(icon.shown(x, y), icon.shown(x + dx, y + dy)));
            }
          }
        }
      }
      const int area = (to - from) * (to - from);
      EXPECT_GT(mark, area / 10) << size;   // a mark is drawn...
      EXPECT_GT(ground, area / 4) << size;  // ...on the badge, not on the panel
      EXPECT_GE(worst, 3.0) << size;
    }
  }
}

// The badge's outline against the panel: walking in from each edge along the
// middle row and column, some pixel within the outer rim stands off the panel.
TEST(TrayIcon, BadgeStandsOffDarkAndLightPanels) {
  for (const Rgb panel : {kDarkPanel, kLightPanel}) {
    for (const int size : kTrayIconSizes) {
      const OnPanel icon{size, tray_icon_rgba(size), panel};
      const int mid = size / 2, depth = std::max(2, size / 12);
      const auto walk = [&](auto pixel_at) {
        double best = 0;
        for (int i = 0; i < depth; ++i)
          best = std::max(best, contrast(pixel_at(i), panel));
        return best;
      };
      EXPECT_GE(walk([&](int i) { return icon.shown(i, mid); }), 3.0) << size;
      EXPECT_GE(walk([&](int i) { return icon.shown(size - 1 - i, mid); }), 3.0) << size;
      EXPECT_GE(walk([&](int i) { return icon.shown(mid, i); }), 3.0) << size;
      EXPECT_GE(walk([&](int i) { return icon.shown(mid, size - 1 - i); }), 3.0) << size;
    }
  }
}

TEST(TrayIcon, CornersAreTransparentAndTheMarkIsSymmetric) {
  for (const int size : kTrayIconSizes) {
    const OnPanel icon{size, tray_icon_rgba(size), kDarkPanel};
    EXPECT_EQ(icon.alpha(0, 0), 0) << size;
    EXPECT_EQ(icon.alpha(size - 1, size - 1), 0) << size;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size / 2; ++x) {
        EXPECT_EQ(icon.raw_rgb(x, y), icon.raw_rgb(size - 1 - x, y))
            << size << " " << x << "," << y;
        EXPECT_EQ(icon.alpha(x, y), icon.alpha(size - 1 - x, y)) << size << " " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
