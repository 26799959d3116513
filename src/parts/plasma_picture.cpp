// A one-bit picture whose ink is filled with a moving plasma of blue shades,
// trembling by up to one pixel in each direction every frame.
#include <cmath>
#include <cstring>
#include <numbers>

#include "display/graphics.h"
#include "driver/random.h"
#include "parts/part_loop.h"
#include "parts/parts.h"
#include "parts/plasma_picture_internal.h"

namespace parts {

void PlasmaPicturePart(int32_t endTime, uint8_t* bitmap) {
  using namespace plasma_picture;
  part_loop::StartOnBlankScreen();
  ByteSine s;
  BuildByteSine(s);
  uint8_t palette[768];
  BuildPlasmaPalette(palette);
  display::SetPalette(palette);
  uint16_t key = 0;
  for (uint32_t t = 0; part_loop::GoesOn(key, endTime); ++t) {
    DrawPlasma(bitmap, s, t, TrembleBase());
    key = part_loop::ReadFrameKey();
    display::WaitRetrace();
    display::FlipChanged();
    display::ClearWorkScreen();
    display::WaitRetrace();
  }
}

namespace plasma_picture {
namespace {

constexpr int kBitmapRowBytes = 40;

// A block of 32 palette entries: each component is base + step * i.
struct PaletteBlock {
  int16_t redBase, redStep, greenBase, greenStep, blueBase, blueStep;
};
constexpr std::array<PaletteBlock, 5> kBlocks = {{
    {0, 0, 0, 0, 0, 8},
    {0, 0, 0, 0, 255, -8},
    {0, 0, 0, 0, 0, 8},
    {0, 8, 0, 0, 0, 8},
    {0, 8, 0, 5, 0, 3},
}};

uint8_t Component(int16_t base, int16_t step, int i) {
  return static_cast<uint8_t>(base + step * i);
}

// One bitmap row: rowCounter = 200 - y counts the rows down from 200.
void DrawRow(const uint8_t* row, const ByteSine& s, uint8_t* screen, uint16_t offset,
             uint32_t rowCounter, uint32_t t, uint8_t sv) {
  // u = (S[(200 - y - t) and 255] + 328 - x) and 255; 328 - x counts the
  // pixels left in the row, eight for each byte plus the bits of this one.
  const uint32_t uRow = s[(rowCounter - t) & 255] + 328u;
  for (uint32_t x = 0; x < 320; ++x) {
    if (((row[x >> 3] << (x & 7)) & 0x80) == 0) continue;
    const uint8_t u = static_cast<uint8_t>(uRow - x);
    screen[static_cast<uint16_t>(offset + x)] = static_cast<uint8_t>(((s[u] + sv) & 255) / 4 + 32);
  }
}

}  // namespace

void BuildByteSine(ByteSine& s) {
  for (int i = 0; i < 256; ++i) {
    const double angle = i * (2.0 * std::numbers::pi) / 255.0;
    s[i] = static_cast<uint8_t>(128 + std::lround(128.0 * std::sin(angle)));
  }
}

void BuildPlasmaPalette(uint8_t* palette) {
  std::memset(palette, 0, 768);
  for (size_t b = 0; b < kBlocks.size(); ++b) {
    const PaletteBlock& k = kBlocks[b];
    for (int i = 0; i < 32; ++i) {
      uint8_t* entry = palette + (b * 32 + i) * 3;
      entry[0] = Component(k.redBase, k.redStep, i);
      entry[1] = Component(k.greenBase, k.greenStep, i);
      entry[2] = Component(k.blueBase, k.blueStep, i);
    }
  }
}

uint16_t TrembleBase() {
  const int16_t jx = static_cast<int16_t>(driver::Random(3) - 1);
  const int16_t jy = static_cast<int16_t>(driver::Random(3) - 1);
  return static_cast<uint16_t>(jy * 320 + jx);
}

void DrawPlasma(const uint8_t* bitmap, const ByteSine& s, uint32_t t, uint16_t base) {
  uint8_t* screen = display::WorkScreen->data();
  const uint8_t s2t = s[(2 * t) & 255];
  for (uint32_t y = 0; y < 200; ++y) {
    const uint32_t rowCounter = 200 - y;
    // v = (S[2t] + 2 (200 - y) + 64) and 255: the same along a row.
    const uint8_t v = static_cast<uint8_t>(s2t + 2 * rowCounter + 64);
    const uint16_t offset = static_cast<uint16_t>(base + y * 320);
    DrawRow(bitmap + y * kBitmapRowBytes, s, screen, offset, rowCounter, t, s[v]);
  }
}

}  // namespace plasma_picture
}  // namespace parts
