// The pieces of the personal greetings scroller, for the part and its tests:
// the text, the tall one-bit picture made from it, the palette and the rows
// of a frame. Include it next to "parts/parts.h"; the names are in
// parts::scroller.
#pragma once

#include <cstdint>

#include "display/graphics.h"

namespace parts::scroller {

// 116 lines: byte 01h starts a new line, 00h ends the text.
extern const char ScrollerText[];
inline constexpr uint16_t kScrollerTextBytes = 505;  // without the end mark
inline constexpr uint16_t kScrollerBufferSize = 1024;
inline constexpr uint16_t kScrollRowBytes = 40;
inline constexpr uint16_t kScrollRows = 1200;
inline constexpr uint16_t kScrollBitmapBytes = kScrollRowBytes * kScrollRows;  // 48000
inline constexpr uint16_t kScrollerFrames = 1000;

// One block of scribble: `lines` lines of three rows, five rows apart.
struct ScribbleBlock {
  uint16_t firstRow;
  uint16_t lines;
};
inline constexpr ScribbleBlock kScribbleBlocks[3] = {{238, 9}, {302, 8}, {366, 76}};

// Writes the text's glyphs into a cleared one-bit bitmap, 8 rows a line.
void DrawScrollerText(uint8_t* bitmap, const uint8_t* text, const uint8_t* font);
// Random scribble lines, the three blocks in order.
void DrawScribble(uint8_t* bitmap);
void BuildScrollBitmap(uint8_t* bitmap, const uint8_t* text, const uint8_t* font);

// The palette at brightness level L (0 gives all black).
void BuildScrollerPalette(uint8_t* palette, int16_t level);
// The level after a frame at music time t.
int16_t NextBrightness(int16_t level, uint32_t t);
uint8_t RowShade(uint16_t row);
// Screen rows 0-199 from bitmap rows scroll .. scroll + 199.
void DrawScrollerRows(display::Page& page, const uint8_t* bitmap, uint16_t scroll);

}  // namespace parts::scroller
