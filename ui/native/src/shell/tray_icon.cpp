#include "shell/tray_icon.hpp"

#include <algorithm>
#include <cmath>

namespace wenvara_ui_lib::shell {
namespace {

struct Point {
  double x, y;
};

// The left brace's centre line in units of the slot (0..1): upper arm, stem,
// point, stem, lower arm. The right brace is its mirror image.
constexpr std::array<Point, 9> kBrace = {{{0.32, 0.22},
                                          {0.28, 0.22},
                                          {0.25, 0.25},
                                          {0.25, 0.44},
                                          {0.19, 0.50},
                                          {0.25, 0.56},
                                          {0.25, 0.75},
                                          {0.28, 0.78},
                                          {0.32, 0.78}}};

double segment_distance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// All lengths in pixels of a `size` slot.
struct Geometry {
  double size, radius, rim, stroke;
  std::array<Point, kBrace.size()> brace;  // in pixels, on the pixel grid
};

// A stroke's centre line moved so that its edges fall on pixel boundaries:
// crisp at 16 pixels instead of two grey half-lit columns.
double on_grid(double v, double stroke) {
  return std::round(v - stroke / 2) + stroke / 2;
}

double brace_distance(const Geometry& g, Point p) {
  double best = 1e9;
  for (std::size_t i = 1; i < g.brace.size(); ++i)
    best = std::min(best, segment_distance(p, g.brace[i - 1], g.brace[i]));
  return best;
}

// Distance inside the rounded square (positive inside).
double badge_depth(const Geometry& g, Point p) {
  const double half = g.size / 2;
  const double qx = std::abs(p.x - half) - (half - g.radius);
  const double qy = std::abs(p.y - half) - (half - g.radius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return g.radius - (outside + std::min(std::max(qx, qy), 0.0));
}

bool in_keyhole(const Geometry& g, Point p) {
  const double n = g.size;
  if (std::hypot(p.x - n * 0.5, p.y - n * 0.41) <= n * 0.115) return true;
  const double top = n * 0.41, bottom = std::round(n * 0.74);
  if (p.y < top || p.y > bottom) return false;
  // A stem that widens downwards, its top a whole number of pixels wide.
  const double half =
      std::max(1.0, std::round(n * 0.05)) + (p.y - top) / (bottom - top) * n * 0.035;
  return std::abs(p.x - n * 0.5) <= half;
}

bool in_braces(const Geometry& g, Point p) {
  const Point mirrored{g.size - p.x, p.y};
  return std::min(brace_distance(g, p), brace_distance(g, mirrored)) <= g.stroke / 2;
}

Geometry geometry(int size) {
  const double n = size;
  // Small slots get whole-pixel strokes of at least two pixels, so the mark
  // keeps its shape at 16 pixels.
  Geometry g{.size = n,
             .radius = n * 0.24,
             .rim = std::max(1.0, std::round(n / 24)),
             .stroke = std::max(2.0, std::round(n * 0.085)),
             .brace = {}};
  for (std::size_t i = 0; i < kBrace.size(); ++i) {
    g.brace[i] = {on_grid(kBrace[i].x * n, g.stroke), on_grid(kBrace[i].y * n, g.stroke)};
  }
  return g;
}

}  // namespace

std::vector<std::uint8_t> tray_icon_rgba(int size) {
  if (size < 8 || size > 512) return {};
  const Geometry g = geometry(size);
  constexpr int kSamples = 6;  // per axis, for smooth edges
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, gr = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Point p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
          const double depth = badge_depth(g, p);
          if (depth < 0) continue;
          const bool ink = depth < g.rim || in_keyhole(g, p) || in_braces(g, p);
          const Rgb c = ink ? kTrayInk : kTrayBadge;
          r += c.r;
          gr += c.g;
          b += c.b;
          a += 1;
        }
      }
      std::uint8_t* px = &out[(static_cast<std::size_t>(y) * size + x) * 4];
      if (a > 0) {
        px[0] = static_cast<std::uint8_t>(std::lround(r / a));
        px[1] = static_cast<std::uint8_t>(std::lround(gr / a));
        px[2] = static_cast<std::uint8_t>(std::lround(b / a));
      }
      px[3] = static_cast<std::uint8_t>(std::lround(a * 255 / (kSamples * kSamples)));
    }
  }
  return out;
}

}  // namespace wenvara_ui_lib::shell
