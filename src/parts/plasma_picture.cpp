// A one-bit picture whose ink is filled with a moving plasma of blue shades,
// trembling by up to one pixel in each direction every frame.
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "display/graphics.h"
#include "driver/random.h"
#include "parts/ink_masks.h"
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

using ink_masks::kInkMasks;

// The sine read backwards, over more than a row: entry k is S[(255 - k) and
// 255], so that S[(u - x) and 255] for x = 0 ... 319 is the run of entries
// from (255 - u) and 255 on.
constexpr uint32_t kBackwardBytes = 256 + 320;
using BackwardSine = std::array<uint8_t, kBackwardBytes>;

void BuildBackwardSine(const ByteSine& s, BackwardSine& backward) {
  for (uint32_t k = 0; k < kBackwardBytes; ++k) backward[k] = s[(255 - k) & 255];
}

// One bitmap row: rowCounter = 200 - y counts the rows down from 200.
// u = (S[(200 - y - t) and 255] + 328 - x) and 255; 328 - x counts the pixels
// left in the row, eight for each byte plus the bits of this one. The row's
// colours land on the ink through a mask; a row that runs past the page's
// end is written byte by byte through the wrap.
void DrawRow(const uint8_t* row, const ByteSine& s, const BackwardSine& backward, uint8_t* screen,
             uint16_t offset, uint32_t rowCounter, uint32_t t, uint8_t sv) {
  const uint32_t uRow = s[(rowCounter - t) & 255] + 328u;
  const uint8_t* sine = backward.data() + ((255 - uRow) & 255);
  uint8_t colour[320];
  uint8_t ink[320];
  for (uint32_t x = 0; x < 320; ++x) {
    colour[x] = static_cast<uint8_t>(static_cast<uint8_t>(sine[x] + sv) / 4 + 32);
  }
  for (uint32_t b = 0; b < 40; ++b) std::memcpy(ink + 8 * b, kInkMasks[row[b]].data(), 8);
  if (offset + 320u <= 65536u) {
    uint8_t* out = screen + offset;
    for (uint32_t x = 0; x < 320; ++x) {
      out[x] = static_cast<uint8_t>((colour[x] & ink[x]) | (out[x] & ~ink[x]));
    }
    return;
  }
  for (uint32_t x = 0; x < 320; ++x) {
    if (ink[x] != 0) screen[static_cast<uint16_t>(offset + x)] = colour[x];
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
  BackwardSine backward;
  BuildBackwardSine(s, backward);
  const uint8_t s2t = s[(2 * t) & 255];
  for (uint32_t y = 0; y < 200; ++y) {
    const uint32_t rowCounter = 200 - y;
    // v = (S[2t] + 2 (200 - y) + 64) and 255: the same along a row.
    const uint8_t v = static_cast<uint8_t>(s2t + 2 * rowCounter + 64);
    const uint16_t offset = static_cast<uint16_t>(base + y * 320);
    DrawRow(bitmap + y * kBitmapRowBytes, s, backward, screen, offset, rowCounter, t, s[v]);
  }
}

}  // namespace plasma_picture
}  // namespace parts
