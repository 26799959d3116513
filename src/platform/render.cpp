#include "platform/render.h"

namespace pc {

void RenderFrame(const Frame& frame, Image& image) {
  if (frame.mode != kModeGraphics) {
    RenderTextPage(frame, image);
    return;
  }
  image.width = 320;
  image.height = 200;
  image.pixels.resize(320 * 200);
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = 0xFF000000u | uint32_t{DacTo8Bit(frame.dac[i * 3])} << 16 |
                 uint32_t{DacTo8Bit(frame.dac[i * 3 + 1])} << 8 | DacTo8Bit(frame.dac[i * 3 + 2]);
  }
  for (uint32_t i = 0; i < kVideoMemorySize; ++i) image.pixels[i] = colours[frame.videoMemory[i]];
}

}  // namespace pc
