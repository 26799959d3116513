// Truecolour canvases for painting the default pictures: anti-aliased shapes
// filled by supersampling, in double precision, before the pictures are
// reduced to their palettes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace content {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb colour, double factor);
Rgb Add(Rgb a, Rgb b);
// A colour from 0xRRGGBB.
Rgb Hex(uint32_t rgb);

struct Vec2 {
  double x = 0, y = 0;
};

// Pixel bounds, x1 and y1 exclusive.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// An area of the plane: its bounds and a test for a point inside it.
struct Shape {
  Box box;
  std::function<bool(double x, double y)> inside;
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  // 1 where the pixel belongs to the picture, 0 where it stays transparent.
  std::vector<uint8_t> opaque;

  Image(int w, int h, Rgb fill = {});
  Rgb& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A coverage map for one-bit pictures: 0 = paper, 1 = ink.
struct Mask {
  int width = 0, height = 0;
  std::vector<double> cover;

  Mask(int w, int h);
  double& At(int x, int y) { return cover[static_cast<size_t>(y) * width + x]; }
  double At(int x, int y) const { return cover[static_cast<size_t>(y) * width + x]; }
};

using Paint = std::function<Rgb(double x, double y)>;

// Covers the shape with the colour, each pixel in proportion to the share
// of its 4 x 4 sub-samples inside the shape, times opacity.
void Fill(Image& image, const Shape& shape, Rgb colour, double opacity = 1.0);
void Fill(Image& image, const Shape& shape, const Paint& paint, double opacity = 1.0);
// Makes the pixels the shape covers transparent (half coverage or more).
void Cut(Image& image, const Shape& shape);
// Adds the shape's coverage to the mask (ink) or takes it away (paper).
void Ink(Mask& mask, const Shape& shape);
void Erase(Mask& mask, const Shape& shape);

// Shapes drawn on a picture whose right edge joins its left edge.
Shape Wrapped(const Shape& shape, int period);

// Every pixel of the image from a function of its centre.
void FillAll(Image& image, const Paint& paint);
// Adds light: colour × strength(distance from centre) over a radius.
void Glow(Image& image, Vec2 centre, double radius, Rgb colour, double strength);

}  // namespace content
