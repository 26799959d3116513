// The sparkle sprite of the snow landscape's lights and its scaled glow blend.
#include "parts/sparkle_glow.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "display/graphics.h"

namespace parts::sparkle_glow {

namespace {

// The core: 32 minus the squared distance from (16, 16), cubed, over 1300.
uint8_t CoreValue(int32_t row, int32_t column) {
  int32_t d = 32 - ((column - 16) * (column - 16) + (row - 16) * (row - 16));
  if (d < 0) d = 0;
  return static_cast<uint8_t>(d * d * d / 1300);
}

// Rows at or below row 77 over the landscape take the inverted rule.
constexpr uint16_t kLandscapeOffset = 24640;

// The least source value the glow changes a pixel under: from there on
// (v + glow - 1024) >> 1 is positive, as long as the 16-bit sum cannot wrap.
// 0 where the walk must try every pixel.
int32_t GlowThreshold(int16_t glow) { return glow < -31744 ? 0 : std::max(1026 - glow, 0); }

// The destination columns k of a row whose source columns (k * xstep) >> 16
// lie between the row's first and last source values at the threshold or
// above; empty where there are none.
struct ColumnRange {
  uint32_t begin, end;
};

// Eight source values at once: the top bit of each byte set where the value
// is at the threshold or above. A byte's low seven bits plus the constant
// stay below 256, so no carry crosses into the next byte.
uint64_t AtOrAbove(uint64_t eight, int32_t threshold) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kLow7 = 0x7F * kOnes, kTop = 0x80 * kOnes;
  const uint64_t low = eight & kLow7;
  const auto t = static_cast<uint64_t>(threshold);
  if (threshold <= 128) return ((low + (128 - t) * kOnes) | eight) & kTop;
  return (low + (256 - t) * kOnes) & eight & kTop;
}

// The first and the last flagged byte of eight, in memory order.
constexpr bool kLittle = std::endian::native == std::endian::little;
uint32_t FirstFlagged(uint64_t f) {
  return static_cast<uint32_t>(kLittle ? std::countr_zero(f) / 8 : std::countl_zero(f) / 8);
}
uint32_t LastFlagged(uint64_t f) {
  return 7u - static_cast<uint32_t>(kLittle ? std::countl_zero(f) / 8 : std::countr_zero(f) / 8);
}

ColumnRange GlowingColumns(const uint8_t* source, uint32_t width, int32_t threshold, uint32_t xstep,
                           uint32_t dw) {
  int64_t first = -1, last = -1;
  uint32_t j = 0;
  for (; j + 8 <= width; j += 8) {
    uint64_t eight;
    std::memcpy(&eight, source + j, 8);
    const uint64_t f = AtOrAbove(eight, threshold);
    if (f == 0) continue;
    if (first < 0) first = j + FirstFlagged(f);
    last = j + LastFlagged(f);
  }
  for (; j < width; ++j) {
    if (source[j] < threshold) continue;
    if (first < 0) first = j;
    last = j;
  }
  if (first < 0) return {0, 0};
  const auto below = [xstep](uint64_t column) {  // the least k with k * xstep >= column << 16
    return static_cast<uint32_t>(((column << 16) + xstep - 1) / xstep);
  };
  return {below(static_cast<uint64_t>(first)),
          std::min(below(static_cast<uint64_t>(last) + 1), dw)};
}

// The new byte for a source value v over the destination byte d, or d itself
// where the glow leaves the pixel alone.
uint8_t BlendPixel(uint8_t v, uint8_t d, uint16_t offset, int16_t glow, int16_t bank) {
  const int16_t a = static_cast<int16_t>(static_cast<int16_t>(v + glow - 1024) >> 1);
  if (a <= 0) return d;
  const int16_t level = static_cast<int16_t>(d & 31);
  int16_t s = static_cast<int16_t>(level + a);
  if (offset >= kLandscapeOffset && d >= 1 && d <= 32) {
    s = static_cast<int16_t>(112 - 2 * s);
    if (s < 22) s = 22;
  }
  s = static_cast<int16_t>(s >> 1);
  if (s > 31) s = 31;
  if (d >= 32 && d <= 127 && s < level) return d;
  return static_cast<uint8_t>(s + 32 * bank);
}

}  // namespace

void BuildSparkleSprite(uint8_t* sprite) {
  for (int32_t i = 0; i < kSparkleSide; ++i) {
    for (int32_t j = 0; j < kSparkleSide; ++j) sprite[i * kSparkleSide + j] = CoreValue(i, j);
  }
  for (int32_t i = 0; i < kSparkleSide; ++i) {
    const int32_t w = 16 - (i < 16 ? 16 - i : i - 16);
    sprite[i * kSparkleSide + 16] = static_cast<uint8_t>(sprite[i * kSparkleSide + 16] + w);
  }
  for (int32_t i = 0; i < kSparkleSide; ++i) {
    const int32_t w = 16 - (i < 16 ? 16 - i : i - 16);
    sprite[16 * kSparkleSide + i] = static_cast<uint8_t>(sprite[16 * kSparkleSide + i] + w);
  }
}

void BlendGlowSprite(const uint8_t* sprite, int16_t x, int16_t y, int16_t width, int16_t height,
                     int16_t scale, int16_t glow, int16_t bank) {
  display::Page& page = *display::WorkScreen;
  const uint32_t dw = (static_cast<uint32_t>(width) * static_cast<uint32_t>(scale)) >> 8;
  const uint32_t dh = (static_cast<uint32_t>(height) * static_cast<uint32_t>(scale)) >> 8;
  const uint32_t xstep = (1u << 24) / static_cast<uint32_t>(scale);
  const uint32_t ystep = (255u << 16) / static_cast<uint32_t>(scale);
  uint16_t rowStart = display::PixelOffset(x, y);
  uint32_t sourceRow = 0;  // 16.16, carried from row to row
  const int32_t threshold = GlowThreshold(glow);
  if (threshold > 255) return;
  uint32_t rangeRow = UINT32_MAX;
  ColumnRange range{0, 0};
  // Only the columns between a row's first and last glowing source pixels
  // are walked: every other pixel keeps its byte.
  for (uint32_t r = 0; r < dh; ++r) {
    const uint8_t* source = sprite + (sourceRow >> 16) * static_cast<uint32_t>(width);
    if (sourceRow >> 16 != rangeRow) {
      rangeRow = sourceRow >> 16;
      range = GlowingColumns(source, static_cast<uint32_t>(width), threshold, xstep, dw);
    }
    uint32_t sourceColumn = range.begin * xstep;  // 16.16, from 0 on every row
    for (uint32_t k = range.begin; k < range.end; ++k) {
      const uint16_t offset = static_cast<uint16_t>(rowStart + k);
      page[offset] = BlendPixel(source[sourceColumn >> 16], page[offset], offset, glow, bank);
      sourceColumn += xstep;
    }
    sourceRow += ystep;
    rowStart = static_cast<uint16_t>(rowStart + 320u);
  }
}

}  // namespace parts::sparkle_glow
