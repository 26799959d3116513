/*
 * Shapes are rasterised here by counting sub-samples: ForCovered walks the pixels of a shape's
 * clipped box and passes each one that is touched, with its coverage, to a small visitor. Fill
 * blends with that coverage, Cut compares it with a threshold, and Ink and Erase add or subtract
 * it in a Mask. Image colours are plain doubles that nothing here limits to 0 … 255, so whoever
 * turns them into bytes must clamp.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace content {

Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb colour, double factor) {
  return {colour.r * factor, colour.g * factor, colour.b * factor};
}

Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

Rgb Hex(uint32_t rgb) {
  return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
          static_cast<double>(rgb & 0xFF)};
}

Image::Image(int w, int h, Rgb fill)
    : width(w),
      height(h),
      pixels(static_cast<size_t>(w) * h, fill),
      opaque(static_cast<size_t>(w) * h, 1) {}

Mask::Mask(int w, int h) : width(w), height(h), cover(static_cast<size_t>(w) * h, 0.0) {}

namespace {

constexpr int SubSamples = 4;

// A box wholly outside the picture comes out with its start at or past its end, so the loops over
// it run zero times.
Box Clip(Box box, int width, int height) {
  return {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width),
          std::min(box.y1, height)};
}

// Share of the pixel's sub-samples that lie inside the shape.
double Coverage(const Shape& shape, int x, int y) {
  int inside = 0;
  for (int j = 0; j < SubSamples; ++j) {
    for (int i = 0; i < SubSamples; ++i) {
      // Samples sit in the middle of quarter-pixel cells, at x + 0.125, 0.375, 0.625 and 0.875,
      // symmetric about the pixel's centre.
      double sx = x + (i + 0.5) / SubSamples;
      double sy = y + (j + 0.5) / SubSamples;
      if (shape.inside(sx, sy)) ++inside;
    }
  }
  return static_cast<double>(inside) / (SubSamples * SubSamples);
}

// Only pixels within shape.box are tested, so the box must enclose the whole shape or its edges
// are cut off.
template <class Visit>
void ForCovered(const Shape& shape, int width, int height, Visit visit) {
  Box box = Clip(shape.box, width, height);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      double c = Coverage(shape, x, y);
      if (c > 0) visit(x, y, c);
    }
  }
}

}  // namespace

void Fill(Image& image, const Shape& shape, Rgb colour, double opacity) {
  ForCovered(shape, image.width, image.height, [&](int x, int y, double c) {
    // Coverage acts as blending weight: two shapes that each cover half a pixel leave 0.5 × 0.5 =
    // a quarter of the old colour, even if they meet exactly.
    image.At(x, y) = Mix(image.At(x, y), colour, c * opacity);
  });
}

void Fill(Image& image, const Shape& shape, const Paint& paint, double opacity) {
  ForCovered(shape, image.width, image.height, [&](int x, int y, double c) {
    // The paint is asked once per pixel, at the centre, not for each sub-sample.
    image.At(x, y) = Mix(image.At(x, y), paint(x + 0.5, y + 0.5), c * opacity);
  });
}

void Cut(Image& image, const Shape& shape) {
  ForCovered(shape, image.width, image.height, [&](int x, int y, double c) {
    if (c >= 0.5) image.opaque[static_cast<size_t>(y) * image.width + x] = 0;
  });
}

void Ink(Mask& mask, const Shape& shape) {
  // Coverage adds up here instead of blending, so two abutting halves give full ink; the limit
  // keeps overlaps at 1.
  ForCovered(shape, mask.width, mask.height,
             [&](int x, int y, double c) { mask.At(x, y) = std::min(1.0, mask.At(x, y) + c); });
}

void Erase(Mask& mask, const Shape& shape) {
  ForCovered(shape, mask.width, mask.height,
             [&](int x, int y, double c) { mask.At(x, y) = std::max(0.0, mask.At(x, y) - c); });
}

Shape Wrapped(const Shape& shape, int period) {
  Box box = shape.box;
  if (box.x0 >= 0 && box.x1 <= period) return shape;
  auto inside = shape.inside;
  double p = period;
  // A shape spanning 310 … 330 with period 320 also covers x = 5, since 5 + 320 = 325 lies inside.
  // One shift each way reaches no further than one period beyond either edge.
  return {{0, box.y0, period, box.y1}, [inside, p](double x, double y) {
            return inside(x, y) || inside(x - p, y) || inside(x + p, y);
          }};
}

void FillAll(Image& image, const Paint& paint) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) image.At(x, y) = paint(x + 0.5, y + 0.5);
  }
}

void Glow(Image& image, Vec2 centre, double radius, Rgb colour, double strength) {
  int x0 = static_cast<int>(std::floor(centre.x - radius));
  int y0 = static_cast<int>(std::floor(centre.y - radius));
  // The extra 2 makes up for both roundings down, so the exclusive right and bottom bounds still
  // lie beyond centre + radius.
  Box box =
      Clip({x0, y0, x0 + static_cast<int>(2 * radius) + 2, y0 + static_cast<int>(2 * radius) + 2},
           image.width, image.height);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      double d = std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y) / radius;
      if (d >= 1) continue;
      double fall = (1 - d) * (1 - d);
      image.At(x, y) = Add(image.At(x, y), Scale(colour, strength * fall));
    }
  }
}

}  // namespace content
