// Two pictures alternating on the beat, a fountain of sparks whose heat rises
// as fire on the right, and short texts flickering into the empty pixels.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "display/font.h"
#include "driver/music_time.h"
#include "driver/random.h"
#include "parts/part_loop.h"
#include "parts/parts.h"
#include "parts/spark_fire_internal.h"

namespace parts {

void SparkFirePart(int32_t endTime, uint8_t* pictureOne, uint8_t* pictureTwo) {
  using namespace spark_fire;
  part_loop::StartOnBlankScreen();
  auto sparks = std::make_unique<FireSpark[]>(kFireSparkCount);
  uint8_t palette[768];
  BuildFirePalette(palette, pictureTwo);
  display::SetPalette(palette);
  SparkFireRun run = StartSparkFireRun(pictureOne, pictureTwo, sparks.get());
  uint16_t key = 0;
  display::Page& page = *display::WorkScreen;
  // The music is tested before the key here.
  while (part_loop::BeforeEnd(endTime) && key != display::EscKey) {
    FollowMusicAndDraw(run, page, driver::GetMusicTime(), display::RomFont8x8);
    key = part_loop::ReadFrameKey();
    display::WaitRetrace();
    display::FlipChanged();
  }
}

void ResetSparkFireState() { spark_fire::SparkFireTextIndex = 0; }

namespace spark_fire {

uint16_t SparkFireTextIndex = 0;

namespace {

using display::Page;
using driver::Random;

// Byte 01h starts a new line ten rows down.
constexpr const char* kTexts[5] = {
    "",
    "\x01"
    "  YO!",
    " I'M 1"
    "\x01"
    " YEAR"
    "\x01"
    "  OLD!",
    "AND THIS"
    "\x01"
    " FROZEN"
    "\x01"
    "  WINTER",
    "DRIVES ME"
    "\x01"
    " INSANE",
};
constexpr uint16_t kLastText = 4;
constexpr uint16_t kTextStart = 29002;  // row 90, column 202

// The fire ramp in four blocks of 32 colours: in each, one component may rise
// by 8 a step from 0 while the others hold.
struct RampBlock {
  uint8_t base[3];
  int8_t rising;  // the component that rises, or -1
};
constexpr RampBlock kRamp[4] = {
    {{0, 0, 0}, 0}, {{255, 0, 0}, 1}, {{255, 255, 0}, 2}, {{255, 255, 255}, -1}};

// A fire value counts for the filter only when it is 128 or less.
inline uint32_t Heat(uint8_t v) { return v <= 128 ? v : 0; }

void RebirthSpark(FireSpark& s, bool sparksOn) {
  s.x = static_cast<int16_t>(Random(16) + 2800);
  s.y = static_cast<int16_t>(Random(16) + 1120);
  s.vx = static_cast<int16_t>(Random(100) + 70);
  s.vy = static_cast<int16_t>(Random(50) + 40);
  s.heat = static_cast<int16_t>(Random(128));
  if (!sparksOn) s.heat = 0;
}

void MoveSpark(Page& page, FireSpark& s) {
  s.x = static_cast<int16_t>(s.x + s.vx);
  s.y = static_cast<int16_t>(s.y + s.vy);
  s.vx = static_cast<int16_t>(s.vx * 30 / 32);
  s.vy = static_cast<int16_t>(s.vy - 3);
  const int16_t px = static_cast<int16_t>(s.x / 16);
  const int16_t py = static_cast<int16_t>(s.y / 16);
  if (px > 0 && px < 319 && py > 5 && py < 199) {
    page[display::PixelOffset(px, py)] = static_cast<uint8_t>(s.heat);
  }
  s.heat = static_cast<int16_t>(s.heat - 2);
}

}  // namespace

SparkFireRun StartSparkFireRun(const uint8_t* pictureOne, const uint8_t* pictureTwo,
                               FireSpark* sparks) {
  for (int i = 0; i < kFireSparkCount; ++i) sparks[i] = FireSpark{0, 0, 0, 0, 0};
  return {pictureOne, pictureTwo, pictureOne, sparks, true, false, 0};
}

void BuildFirePalette(uint8_t* palette, const uint8_t* pictureTwo) {
  for (int c = 0; c < 768; ++c) palette[c] = pictureTwo[c];
  for (int b = 0; b < 4; ++b) {
    for (int i = 0; i < 32; ++i) {
      uint8_t* entry = palette + (b * 32 + i) * 3;
      for (int c = 0; c < 3; ++c) {
        entry[c] = c == kRamp[b].rising ? static_cast<uint8_t>(8 * i) : kRamp[b].base[c];
      }
    }
  }
}

void ApplyMusicEvents(SparkFireRun& run, uint32_t t) {
  switch (t & 15) {
    case 0:
      run.activePicture = run.pictureTwo;
      run.sparksOn = true;
      break;
    case 4: run.textOn = true; break;
    case 8:
      run.activePicture = run.pictureOne;
      run.sparksOn = false;
      break;
    case 9:
      if (t != run.previousTime) ++SparkFireTextIndex;
      if (SparkFireTextIndex > kLastText) SparkFireTextIndex = kLastText;
      break;
    default: break;
  }
}

// A pair with any picture colour takes the picture's pair; an empty pair
// clears the page's pair when its first byte is 128 or more (a picture
// colour left from the other picture) and keeps it otherwise, the fire. The
// pairs go as 16-bit words, the first byte's top bit found by the machine's
// byte order.
void CompositePicture(Page& page, const uint8_t* pixels) {
  constexpr uint16_t kFirstTop = std::endian::native == std::endian::little ? 0x0080 : 0x8000;
  uint8_t* __restrict w = page.data();
  const uint8_t* __restrict from = pixels;
  for (uint32_t o = 0; o < display::ScreenBytes; o += 2) {
    uint16_t picture, now;
    std::memcpy(&picture, from + o, 2);
    std::memcpy(&now, w + o, 2);
    const uint16_t kept = (now & kFirstTop) != 0 ? 0 : now;
    const uint16_t pair = picture != 0 ? picture : kept;
    std::memcpy(w + o, &pair, 2);
  }
}

void DrawSparkFireText(Page& page, uint16_t index, const uint8_t* font) {
  uint16_t lineStart = kTextStart;
  uint16_t cursor = kTextStart;
  for (const char* c = kTexts[index]; *c != 0; ++c) {
    const uint8_t code = static_cast<uint8_t>(*c);
    if (code == 1) {
      lineStart = static_cast<uint16_t>(lineStart + 3200);
      cursor = lineStart;
      continue;
    }
    const uint8_t* glyph = font + code * 8;
    for (uint16_t j = 0; j < 8; ++j) {
      for (uint16_t k = 0; k < 8; ++k) {
        if ((glyph[j] & (0x80u >> k)) == 0) continue;
        const uint8_t colour = static_cast<uint8_t>(Random(16) + 148);
        uint8_t& pixel = page[static_cast<uint16_t>(cursor + j * 320u + k)];
        if (pixel == 0) pixel = colour;
      }
    }
    cursor = static_cast<uint16_t>(cursor + 10);
  }
}

void MoveFireSparks(Page& page, FireSpark* sparks, bool sparksOn) {
  for (int i = 0; i < kFireSparkCount; ++i) {
    if (sparks[i].heat <= 0) {
      RebirthSpark(sparks[i], sparksOn);
    } else {
      MoveSpark(page, sparks[i]);
    }
  }
}

namespace {

constexpr uint32_t kFireLeft = 170, kFireWidth = 150, kFireRows = 170;
constexpr uint32_t kStretch = 10;  // kFireWidth is a multiple
// Below -(125 << 18) at any place of a stretch, and still 32-bit there.
constexpr int16_t kKept = -8192;

constexpr uint32_t kRowsAtOnce = 2;  // kFireRows is a multiple

// A row's chain h = max(sum + h_left - 16, 0) div 4, with kept pixels
// passing 0 on, in stretches of ten: nested, the divisions by 4 make one,
// so the carried M = max(M + 4^j (sum - 16), 0) gives the j-th pixel as
// M >> 2 (j + 1), and M goes back to plain scale after each stretch. bias
// holds each pixel's sum less 16 apart from its left neighbour, or kKept.
// Rows side by side, their chains independent.
void FireChains(const int16_t (*bias)[kFireWidth], const int32_t* left,
                uint8_t (*out)[kFireWidth]) {
  int32_t h[kRowsAtOnce];
  for (uint32_t n = 0; n < kRowsAtOnce; ++n) h[n] = left[n];
  for (uint32_t start = 0; start < kFireWidth; start += kStretch) {
    int32_t m[kRowsAtOnce];
    for (uint32_t n = 0; n < kRowsAtOnce; ++n) m[n] = h[n];
#pragma GCC unroll 10
    for (uint32_t j = 0; j < kStretch; ++j) {
#pragma GCC unroll 2
      for (uint32_t n = 0; n < kRowsAtOnce; ++n) {
        m[n] = std::max(m[n] + bias[n][start + j] * (1 << (2 * j)), 0);
        out[n][start + j] = static_cast<uint8_t>(m[n] >> (2 * j + 2));
      }
    }
    for (uint32_t n = 0; n < kRowsAtOnce; ++n) h[n] = m[n] >> (2 * kStretch);
  }
}

void FireBias(const uint8_t* __restrict line, int16_t* __restrict bias) {
  const uint8_t* below = line + 320;
  for (uint32_t k = 0; k < kFireWidth; ++k) {
    const auto sum = static_cast<int16_t>(line[k] + Heat(line[k + 1]) + Heat(below[k]) - 16);
    bias[k] = line[k] > 128 ? kKept : sum;
  }
}

// Whether the rows hold picture colours alone, which the fire leaves.
bool AllPicture(const uint8_t* first, uint32_t rows) {
  uint8_t lowest = 255;
  for (uint32_t n = 0; n < rows; ++n) {
    for (uint32_t k = 0; k < kFireWidth; ++k) lowest = std::min(lowest, first[n * 320 + k]);
  }
  return lowest > 128;
}

}  // namespace

// Each row reads the row below before that row is filtered, so everything
// but the left neighbour is known when a row starts, and a few rows go at
// once.
void FireFilter(Page& page) {
  int16_t bias[kRowsAtOnce][kFireWidth];
  uint8_t chain[kRowsAtOnce][kFireWidth];
  int32_t left[kRowsAtOnce];
  for (uint32_t row = 0; row < kFireRows; row += kRowsAtOnce) {
    uint8_t* first = page.data() + row * 320 + kFireLeft;
    if (AllPicture(first, kRowsAtOnce)) continue;
    for (uint32_t n = 0; n < kRowsAtOnce; ++n) {
      const uint8_t* line = first + n * 320;
      FireBias(line, bias[n]);
      left[n] = static_cast<int32_t>(Heat(line[-1]));
    }
    FireChains(bias, left, chain);
    for (uint32_t n = 0; n < kRowsAtOnce; ++n) {
      uint8_t* __restrict line = first + n * 320;
      for (uint32_t k = 0; k < kFireWidth; ++k) line[k] = line[k] > 128 ? line[k] : chain[n][k];
    }
  }
}

void FollowMusicAndDraw(SparkFireRun& run, Page& page, uint32_t t, const uint8_t* font) {
  ApplyMusicEvents(run, t);
  CompositePicture(page, run.activePicture + 768);
  run.previousTime = t;
  if (run.textOn) DrawSparkFireText(page, SparkFireTextIndex, font);
  MoveFireSparks(page, run.sparks, run.sparksOn);
  FireFilter(page);
}

}  // namespace spark_fire
}  // namespace parts
