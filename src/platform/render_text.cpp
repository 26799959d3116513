// A plain text renderer: every cell in its background colour, with a bar of
// its foreground colour where it holds a visible character.
#include "platform/render.h"
#include "platform/text_font.h"

namespace pc {

const uint8_t TextFont8x16[256 * 16] = {
#include "fonts/text_font_8x16.inc"
};

namespace {

constexpr uint8_t kTextColourIndex[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

uint32_t DacColour(const Frame& frame, int colour) {
  const uint8_t* rgb = frame.dac + kTextColourIndex[colour & 15] * 3;
  return 0xFF000000u | uint32_t{DacTo8Bit(rgb[0])} << 16 | uint32_t{DacTo8Bit(rgb[1])} << 8 |
         DacTo8Bit(rgb[2]);
}

}  // namespace

void RenderTextPage(const Frame& frame, Image& image) {
  image.width = 720;
  image.height = 400;
  image.pixels.resize(720 * 400);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const uint8_t character = frame.textMemory[(row * 80 + column) * 2];
      const uint8_t attribute = frame.textMemory[(row * 80 + column) * 2 + 1];
      const uint32_t back = DacColour(frame, (attribute >> 4) & 7);
      const uint32_t fore = DacColour(frame, attribute & 15);
      const bool ink = character != ' ' && character != 0 && character != 0xFF;
      for (int y = 0; y < 16; ++y) {
        uint32_t* line = &image.pixels[(row * 16 + y) * 720 + column * 9];
        for (int x = 0; x < 9; ++x) line[x] = (ink && y >= 4 && y < 12 && x < 8) ? fore : back;
      }
    }
  }
}

}  // namespace pc
