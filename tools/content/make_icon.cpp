// The icon, drawn on a 64-unit square scaled to the size asked for: the
// landscape's night sky, a glow, a few stars and the crystal of NY-INT2.RAW's
// kind in ice blue and white.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "icon.h"
#include "shapes.h"

namespace content {
namespace {

// Draws the icon in floating-point colour and packs it into 32-bit pixels, which can also be
// turned into C++ source text. Positions and lengths are given in 64ths of the side and multiplied
// by the frame's scale before drawing, so one design serves every size. The sky is painted first
// because it fills the whole image; the crystal goes over it.
struct Frame {
  double scale;  // pixels per unit
  Vec2 Point(double x, double y) const { return {x * scale, y * scale}; }
};

// `distance` is in pixels, so callers scale it first. The sine is subtracted because rows grow
// downwards: 90 degrees points up.
Vec2 Along(Vec2 from, double degrees, double distance) {
  const double a = degrees * std::numbers::pi / 180.0;
  return {from.x + std::cos(a) * distance, from.y - std::sin(a) * distance};
}

void Sky(Image& image, const Frame& f) {
  FillAll(image,
          [&](double, double y) { return Mix(Hex(0x060A1E), Hex(0x222C58), y / (64 * f.scale)); });
  const Vec2 stars[] = {{9, 8}, {54, 12}, {12, 52}, {50, 55}, {30, 5}, {58, 36}, {5, 30}};
  for (const Vec2& star : stars) {
    // The floor keeps stars visible in small icons: at size 48 the scale is 0.75 and 0.525 would
    // become 0.6.
    Fill(image, Circle(f.Point(star.x, star.y), std::max(0.6, 0.7 * f.scale)), Hex(0xB0BEE8));
  }
  Glow(image, f.Point(32, 32), 30 * f.scale, Hex(0x3050A8), 0.7);
}

// Joins all strokes into one shape, so a single fill colours them and overlaps are not painted
// twice.
Shape Crystal(const Frame& f) {
  const Vec2 centre = f.Point(32, 32);
  const double unit = f.scale;
  std::vector<Shape> pieces;
  for (int k = 0; k < 6; ++k) {
    const double angle = 90 + 60 * k;
    // With its round end an arm reaches 25 + 2.1 = 27.1 units, inside the 32 from centre to edge.
    pieces.push_back(Capsule(centre, Along(centre, angle, 25 * unit), 2.1 * unit));
    const struct { double at, length; } branches[] = {{11, 9}, {18, 6}};
    for (const auto& b : branches) {
      const Vec2 root = Along(centre, angle, b.at * unit);
      pieces.push_back(Capsule(root, Along(root, angle + 60, b.length * unit), 1.7 * unit));
      pieces.push_back(Capsule(root, Along(root, angle - 60, b.length * unit), 1.7 * unit));
    }
  }
  std::vector<Vec2> plate, window;
  for (int k = 0; k < 6; ++k) {
    plate.push_back(Along(centre, 60 * k, 7 * unit));
    window.push_back(Along(centre, 60 * k, 3.2 * unit));
  }
  pieces.push_back(Subtract(Polygon(plate), Polygon(window)));
  return Union(std::move(pieces));
}

// Packs as opaque 0xFFRRGGBB: (255, 128, 0) gives 0xFFFF8000. Clamping keeps a channel from
// spilling into its neighbour's bits.
uint32_t Pixel(Rgb c) {
  const auto channel = [](double v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
  };
  return 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

}  // namespace

std::vector<uint32_t> MakeIcon(int size) {
  const Frame f{size / 64.0};
  Image image(size, size);
  Sky(image, f);
  const Vec2 centre = f.Point(32, 32);
  Fill(image, Crystal(f), [&](double x, double y) {
    const double d = std::hypot(x - centre.x, y - centre.y) / (26 * f.scale);
    // White at the centre, full blue from 26 units outwards; the cap matters at the arm tips,
    // which reach slightly further.
    return Mix(Hex(0xFFFFFF), Hex(0x8CB4F0), std::min(1.0, d));
  });
  std::vector<uint32_t> pixels;
  pixels.reserve(image.pixels.size());
  for (const Rgb& c : image.pixels) pixels.push_back(Pixel(c));
  return pixels;
}

// `size` must be the one the pixels were drawn at, as it is written out without being compared
// with their count.
std::string IconSource(const std::vector<uint32_t>& pixels, int size) {
  std::string text = "// Made by permafrost-content --window-icon: the program's icon.\n";
  text += "inline constexpr int kWindowIconSize = " + std::to_string(size) + ";\n";
  text += "inline constexpr uint32_t kWindowIcon[] = {";
  char word[24];
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Eight values per line: indices 0, 8, 16 start a new one. The longest piece has 16 characters
    // and a terminator, within the buffer's 24.
    std::snprintf(word, sizeof word, "%s0x%08X,", i % 8 == 0 ? "\n    " : " ", pixels[i]);
    text += word;
  }
  return text + "\n};\n";
}

}  // namespace content
