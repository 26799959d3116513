// A one-bit picture stamped over random noise strokes, shaken every frame and
// left to fade into ghost trails; the palette flashes on fixed rows.
#include <algorithm>
#include <array>
#include <cstring>

#include "display/graphics.h"
#include "driver/music_time.h"
#include "driver/random.h"
#include "parts/flash_rows.h"
#include "parts/ink_masks.h"
#include "parts/noise_picture_internal.h"
#include "parts/part_loop.h"
#include "parts/parts.h"

namespace parts {

void NoisePicturePart(int32_t endTime, uint8_t* bitmap) {
  using namespace noise_picture;
  NoisePictureState state;
  part_loop::StartOnBlankScreen();
  display::SetPalette(state.palette.data());
  for (uint16_t key = 0; part_loop::GoesOn(key, endTime);) {
    PrepareNoisePalette(state, driver::GetMusicTime());
    display::WaitRetrace();
    display::SetPalette(state.palette.data());
    RunDownFlash(state);
    DrawNoisePicture(bitmap);
    key = part_loop::ReadFrameKey();
    display::FlipChanged();
    display::WaitRetrace();
    display::FadeWorkScreen(8);
  }
}

namespace noise_picture {

using driver::Random;

void PrepareNoisePalette(NoisePictureState& state, uint32_t musicTime) {
  if (flash_rows::IsFlashRow(musicTime) && musicTime != state.previousTime) {
    state.flashLevel = 255;
  }
  state.previousTime = musicTime;
  const uint8_t flash = static_cast<uint8_t>(state.flashLevel & 0xFF);
  for (int i = 0; i < 32; ++i) {
    state.palette[3 * i] = flash;
    state.palette[3 * i + 1] = flash;
    state.palette[3 * i + 2] = static_cast<uint8_t>((i * 8) & 0xFF);
  }
}

void RunDownFlash(NoisePictureState& state) {
  if (state.flashLevel > 0) state.flashLevel = static_cast<int16_t>(state.flashLevel - 50);
  if (state.flashLevel < 0) state.flashLevel = 0;
}

namespace {

// A column of noise: where it starts and how long it is.
struct Column {
  uint16_t offset;
  uint16_t length;
};

constexpr uint16_t kLongestStroke = 32;

// Every stroke is of the one noise colour, so the order they go down in
// makes no difference to the page: the columns go down shortest first, so
// that each run of equal lengths repeats the same loop.
void DrawColumnsByLength(const Column* columns) {
  uint16_t start[kLongestStroke + 2] = {};
  for (int i = 0; i < kNoisePasses; ++i) ++start[columns[i].length + 1];
  for (uint32_t n = 1; n < std::size(start); ++n) {
    start[n] = static_cast<uint16_t>(start[n] + start[n - 1]);
  }
  Column sorted[kNoisePasses];
  for (int i = 0; i < kNoisePasses; ++i) sorted[start[columns[i].length]++] = columns[i];
  for (const Column& c : sorted) {
    display::FillColumn(static_cast<int16_t>(c.offset), 0, c.length, kNoiseColour);
  }
}

}  // namespace

// The six draws of a pass, in this order: a span's x, y and length, then a
// column's; their seeds are made first, four at a time.
void DrawNoise() {
  uint32_t seeds[6 * kNoisePasses];
  driver::RandomSeeds(seeds, 6 * kNoisePasses);
  Column columns[kNoisePasses];
  for (int pass = 0; pass < kNoisePasses; ++pass) {
    const uint32_t* s = seeds + 6 * pass;
    const auto spanX = static_cast<int16_t>(driver::ScaledDraw(s[0], 320));
    const auto spanY = static_cast<int16_t>(driver::ScaledDraw(s[1], 200));
    const auto spanLength = static_cast<uint16_t>(driver::ScaledDraw(s[2], 32) + 1);
    display::FillSpan(spanX, spanY, spanLength, kNoiseColour);
    const auto columnX = static_cast<int16_t>(driver::ScaledDraw(s[3], 320));
    const auto columnY = static_cast<int16_t>(driver::ScaledDraw(s[4], 200));
    const auto columnLength = static_cast<uint16_t>(driver::ScaledDraw(s[5], kLongestStroke) + 1);
    columns[pass] = {display::PixelOffset(columnX, columnY), columnLength};
  }
  DrawColumnsByLength(columns);
}

uint16_t ShakeOffset(uint16_t dx, uint16_t dy) {
  return static_cast<uint16_t>((dy - 10) * 320 + dx - 16);
}

uint16_t RandomShake() {
  const uint16_t dx = Random(32);
  const uint16_t dy = Random(20);
  return ShakeOffset(dx, dy);
}

namespace {

// Eight pixels at once through the bitmap byte's ink mask.
inline void StampByte(uint8_t bits, uint64_t ink, uint8_t* at) {
  uint64_t m, now;
  std::memcpy(&m, ink_masks::kInkMasks[bits].data(), 8);
  std::memcpy(&now, at, 8);
  now ^= (now ^ ink) & m;
  std::memcpy(at, &now, 8);
}

// Sixteen pixels at once through the masks of two bitmap bytes.
inline void StampPair(const uint8_t* bits, uint8_t* __restrict at) {
  uint8_t m[16];
  std::memcpy(m, ink_masks::kInkMasks[bits[0]].data(), 8);
  std::memcpy(m + 8, ink_masks::kInkMasks[bits[1]].data(), 8);
  for (int k = 0; k < 16; ++k) at[k] = static_cast<uint8_t>((at[k] & ~m[k]) | (kInkColour & m[k]));
}

// Bitmap bytes first ... last - 1 on a stretch of the page that does not
// reach its end, eight bytes at a time where they are all blank: the
// pictures are mostly blank in wide stretches.
void StampRun(const uint8_t* bitmap, uint32_t first, uint32_t last, uint8_t* at) {
  uint64_t ink;
  std::memset(&ink, kInkColour, 8);
  uint32_t i = first;
  for (; i + 8 <= last; i += 8, at += 64) {
    uint64_t bits;
    std::memcpy(&bits, bitmap + i, 8);
    if (bits == 0) continue;
    for (uint32_t k = 0; k < 8; k += 2) StampPair(bitmap + i + k, at + 8 * k);
  }
  for (; i < last; ++i, at += 8) StampByte(bitmap[i], ink, at);
}

}  // namespace

// The bytes before the page's end, the one byte whose eight pixels may run
// past it bit by bit through the wrap, and the bytes after it from offset 0
// on.
void StampBitmap(const uint8_t* bitmap, uint16_t base) {
  uint8_t* page = display::WorkScreen->data();
  // The first byte whose pixels do not all lie below 65536: base + 8 i > 65528.
  const uint32_t beforeEnd = base > 65528 ? 0 : std::min<uint32_t>(8000, (65528u - base) / 8 + 1);
  StampRun(bitmap, 0, beforeEnd, page + base);
  if (beforeEnd == 8000) return;
  uint32_t next = beforeEnd;
  const uint32_t straddle = base + 8 * beforeEnd;  // 65529 ... 65536
  if (straddle < 65536) {
    const std::array<uint8_t, 8>& mask = ink_masks::kInkMasks[bitmap[beforeEnd]];
    for (uint32_t k = 0; k < 8; ++k) {
      if (mask[k] != 0) page[static_cast<uint16_t>(straddle + k)] = kInkColour;
    }
    ++next;
  }
  StampRun(bitmap, next, 8000, page + static_cast<uint16_t>(base + 8 * next));
}

void DrawNoisePicture(const uint8_t* bitmap) {
  DrawNoise();
  StampBitmap(bitmap, RandomShake());
}

}  // namespace noise_picture
}  // namespace parts
