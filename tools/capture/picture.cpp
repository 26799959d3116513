#include "capture/picture.h"

#include <cstring>

namespace capture {
namespace {

void PutPaletteEntry(uint8_t* palette, int index, uint32_t argb) {
  std::memcpy(palette + index * 4, &argb, 4);  // the machine's byte order
}

// Mode 13h: the video memory's indices, each widened and doubled; the DAC
// as the palette.
void ExpandGraphics(const pc::Frame& frame, uint8_t* out) {
  constexpr int kAcross = kPictureWidth / 320, kDown = kPictureHeight / 200;
  for (int y = 0; y < 200; ++y) {
    uint8_t* row = out + size_t{kPictureWidth} * kDown * y;
    const uint8_t* source = frame.videoMemory + y * 320;
    for (int x = 0; x < 320; ++x) std::memset(row + x * kAcross, source[x], kAcross);
    for (int k = 1; k < kDown; ++k) std::memcpy(row + k * kPictureWidth, row, kPictureWidth);
  }
  uint8_t* palette = out + kPictureIndexBytes;
  for (int i = 0; i < 256; ++i) {
    const uint8_t* dac = frame.dac + i * 3;
    PutPaletteEntry(palette, i,
                    0xFF000000u | uint32_t{pc::DacTo8Bit(dac[0])} << 16 |
                        uint32_t{pc::DacTo8Bit(dac[1])} << 8 | pc::DacTo8Bit(dac[2]));
  }
}

// Text: the rendered page, each colour it uses (at most the 16 of the
// attribute palette) given an index as it first appears.
void ExpandText(const pc::Frame& frame, pc::Image& image, uint8_t* out) {
  pc::RenderFrame(frame, image);
  uint32_t colours[256];
  int used = 0, last = 0;
  const int across = kPictureWidth / image.width;
  uint8_t* p = out;
  for (const uint32_t pixel : image.pixels) {
    if (used == 0 || colours[last] != pixel) {
      last = 0;
      while (last < used && colours[last] != pixel) ++last;
      if (last == used && used < 256) colours[used++] = pixel;
    }
    std::memset(p, last, across);
    p += across;
  }
  uint8_t* palette = out + kPictureIndexBytes;
  for (int i = 0; i < 256; ++i) PutPaletteEntry(palette, i, i < used ? colours[i] : 0xFF000000u);
}

}  // namespace

void ExpandFrame(const pc::Frame& frame, pc::Image& image, uint8_t* out) {
  if (frame.mode == pc::kModeGraphics) {
    ExpandGraphics(frame, out);
  } else {
    ExpandText(frame, image, out);
  }
}

}  // namespace capture
