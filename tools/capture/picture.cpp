#include "capture/picture.h"

#include <cstring>

namespace capture {
namespace {

void PutRgb(uint8_t* out, uint32_t pixel) {
  out[0] = static_cast<uint8_t>(pixel >> 16);
  out[1] = static_cast<uint8_t>(pixel >> 8);
  out[2] = static_cast<uint8_t>(pixel);
}

// One source row widened `across` times, then copied to the `down` - 1
// rows below it.
void ExpandRow(const uint8_t* indices, const uint8_t (*colours)[3], int width, int across, int down,
               uint8_t* out) {
  uint8_t* p = out;
  for (int x = 0; x < width; ++x) {
    const uint8_t* c = colours[indices[x]];
    for (int k = 0; k < across; ++k, p += 3) std::memcpy(p, c, 3);
  }
  const size_t rowBytes = size_t{kPictureWidth} * 3;
  for (int k = 1; k < down; ++k) std::memcpy(out + k * rowBytes, out, rowBytes);
}

void ExpandGraphics(const pc::Frame& frame, uint8_t* rgb) {
  uint8_t colours[256][3];
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) colours[i][c] = pc::DacTo8Bit(frame.dac[i * 3 + c]);
  }
  constexpr int kAcross = kPictureWidth / 320, kDown = kPictureHeight / 200;
  for (int y = 0; y < 200; ++y) {
    ExpandRow(frame.videoMemory + y * 320, colours, 320, kAcross, kDown,
              rgb + size_t{kPictureWidth} * 3 * kDown * y);
  }
}

void ExpandText(const pc::Frame& frame, pc::Image& image, uint8_t* rgb) {
  pc::RenderFrame(frame, image);
  const int across = kPictureWidth / image.width;
  uint8_t* p = rgb;
  for (const uint32_t pixel : image.pixels) {
    for (int k = 0; k < across; ++k, p += 3) PutRgb(p, pixel);
  }
}

}  // namespace

void ExpandFrame(const pc::Frame& frame, pc::Image& image, uint8_t* rgb) {
  if (frame.mode == pc::kModeGraphics) {
    ExpandGraphics(frame, rgb);
  } else {
    ExpandText(frame, image, rgb);
  }
}

}  // namespace capture
