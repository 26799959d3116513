/*
 * Turns a frame into pixels and tells whether two frames would look alike. Graphics frames are
 * looked up in a colour table built once per frame; text frames go to RenderTextPage.
 */
#include "platform/render.h"

#include <cstring>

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

bool SamePicture(const Frame& a, const Frame& b) {
  // All 256 colours are compared, even those no pixel uses, so false can also come from frames
  // that look the same.
  if (a.mode != b.mode || std::memcmp(a.dac, b.dac, 768) != 0) return false;
  if (a.mode == kModeGraphics) {
    return std::memcmp(a.videoMemory, b.videoMemory, kVideoMemorySize) == 0;
  }
  // Retrace numbers may differ as long as both blink phases agree.
  const BlinkPhase pa = BlinkPhaseAt(a.retrace), pb = BlinkPhaseAt(b.retrace);
  return pa.cursorShown == pb.cursorShown && pa.charactersShown == pb.charactersShown &&
         a.cursorColumn == b.cursorColumn && a.cursorRow == b.cursorRow &&
         std::memcmp(a.textMemory, b.textMemory, kTextPageSize) == 0;
}

}  // namespace pc
