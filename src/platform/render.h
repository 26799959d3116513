// Turns what the emulated display shows into true-colour pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc.h"

namespace pc {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows from the top
};

// A 6-bit DAC value as an 8-bit component.
inline uint8_t DacTo8Bit(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// 320 x 200 in mode 13h, 720 x 400 in text mode. Reuses the image's storage.
void RenderFrame(const Frame& frame, Image& image);
// The text page as 80 x 25 cells of 9 x 16 pixels.
void RenderTextPage(const Frame& frame, Image& image);
// The two frames render to the same picture: the same memory that is shown,
// the same colours and, in text mode, the same cursor and blink phases.
bool SamePicture(const Frame& a, const Frame& b);
// In text mode, whether the cursor and blinking characters are shown at a retrace.
struct BlinkPhase {
  bool cursorShown;
  bool charactersShown;
};
BlinkPhase BlinkPhaseAt(uint64_t retrace);

}  // namespace pc
