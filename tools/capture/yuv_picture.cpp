/*
 * Scales a paletted picture and converts it to planar 4:2:0 in one pass. The position maps are
 * made once per size, the colour table anew for each picture, so the pixel loop only looks up and
 * adds.
 */
#include "capture/yuv_picture.h"

#include <cstring>

#include "capture/picture.h"

namespace capture {
namespace {

// Each target position's nearest source position (its centre's).
std::vector<int> Nearest(int target, int source) {
  std::vector<int> map(static_cast<size_t>(target));
  for (int i = 0; i < target; ++i) {
    // Integer form of (i + 0.5) * source / target: 2 positions stretched to 4 give 0, 0, 1, 1.
    map[i] = static_cast<int>((int64_t{2} * i + 1) * source / (int64_t{2} * target));
  }
  return map;
}

struct Yuv {
  uint8_t y[256];
  int16_t u[256], v[256];  // before the +128 offset
};

Yuv PaletteYuv(const uint8_t* palette) {
  Yuv t{};
  for (int i = 0; i < 256; ++i) {
    uint32_t argb = 0;
    std::memcpy(&argb, palette + i * 4, 4);
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Black gives 16 and white (56100 + 128 >> 8) + 16 = 235, the limited range.
    t.y[i] = static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    // The weights sum to zero, so greys give 0; the extreme, 112 * 255 = 28560, fits 16 bits.
    t.u[i] = static_cast<int16_t>(-38 * r - 74 * g + 112 * b);
    t.v[i] = static_cast<int16_t>(112 * r - 94 * g - 18 * b);
  }
  return t;
}

// Shifts by 8 for the weights and 2 for the average of four. Four pure blue pixels sum to 114240
// in u, giving 112 + 128 = 240.
uint8_t Chroma(int sumOfFour) { return static_cast<uint8_t>(((sumOfFour + 512) >> 10) + 128); }

}  // namespace

YuvScale MakeYuvScale(int width, int height) {
  return {width, height, Nearest(width, kPictureWidth), Nearest(height, kPictureHeight)};
}

void PictureToYuv(const uint8_t* picture, const YuvScale& s, uint8_t* out) {
  const Yuv t = PaletteYuv(picture + kPictureIndexBytes);
  uint8_t* yPlane = out;
  uint8_t* uPlane = out + size_t(s.width) * s.height;
  uint8_t* vPlane = uPlane + size_t(s.width / 2) * (s.height / 2);
  // Works on blocks of 2 x 2, so width and height must be even.
  for (int y = 0; y < s.height; y += 2) {
    const uint8_t* top = picture + size_t(s.rows[y]) * kPictureWidth;
    const uint8_t* bottom = picture + size_t(s.rows[y + 1]) * kPictureWidth;
    uint8_t* yTop = yPlane + size_t(y) * s.width;
    uint8_t* yBottom = yTop + s.width;
    uint8_t* u = uPlane + size_t(y / 2) * (s.width / 2);
    uint8_t* v = vPlane + size_t(y / 2) * (s.width / 2);
    for (int x = 0; x < s.width; x += 2) {
      const uint8_t a = top[s.columns[x]], b = top[s.columns[x + 1]];
      const uint8_t c = bottom[s.columns[x]], d = bottom[s.columns[x + 1]];
      yTop[x] = t.y[a];
      yTop[x + 1] = t.y[b];
      yBottom[x] = t.y[c];
      yBottom[x + 1] = t.y[d];
      u[x / 2] = Chroma(t.u[a] + t.u[b] + t.u[c] + t.u[d]);
      v[x / 2] = Chroma(t.v[a] + t.v[b] + t.v[c] + t.v[d]);
    }
  }
}

}  // namespace capture
