// The colour text page as a VGA shows it in mode 3: 80 x 25 cells of 9 x 16
// pixels from the text memory, colours through the attribute palette into
// the DAC, the 9th column rule, blinking characters and the blinking cursor,
// both timed by the retrace count alone.
#include "platform/render.h"
#include "platform/vga_text.h"

namespace pc {

const uint8_t TextFont8x16[256 * 16] = {
#include "fonts/text_font_8x16.inc"
};

namespace {

constexpr int kWidth = kTextColumns * kCellWidth;  // 720
constexpr int kHeight = kTextRows * kCellHeight;   // 400

void AttributeColours(const Frame& frame, uint32_t colours[16]) {
  for (int i = 0; i < 16; ++i) {
    const uint8_t* rgb = frame.dac + kAttributePalette[i] * 3;
    colours[i] = 0xFF000000u | uint32_t{DacTo8Bit(rgb[0])} << 16 |
                 uint32_t{DacTo8Bit(rgb[1])} << 8 | DacTo8Bit(rgb[2]);
  }
}

// The nine pixels of one scan line of a cell, bit 8 the leftmost.
uint16_t CellLineBits(uint8_t character, uint8_t glyphRow) {
  uint16_t bits = static_cast<uint16_t>(glyphRow << 1);
  if (character >= kLineGraphicsFirst && character <= kLineGraphicsLast) bits |= glyphRow & 1;
  return bits;
}

struct Cell {
  uint8_t character;
  uint8_t attribute;
  bool cursor;  // the cursor is shown on this cell now
};

void DrawCell(const Cell& cell, const uint32_t colours[16], BlinkPhase phase, uint32_t* topLeft) {
  const uint32_t back = colours[(cell.attribute >> 4) & 7];
  const uint32_t fore = colours[cell.attribute & 15];
  const bool inked = !(cell.attribute & 0x80) || phase.charactersShown;
  const uint8_t* glyph = &TextFont8x16[cell.character * kCellHeight];
  for (int y = 0; y < kCellHeight; ++y) {
    uint8_t row = inked ? glyph[y] : 0;
    if (cell.cursor && y >= kCursorFirstLine && y <= kCursorLastLine) row = 0xFF;
    const uint16_t bits = CellLineBits(cell.character, row);
    uint32_t* line = topLeft + y * kWidth;
    for (int x = 0; x < kCellWidth; ++x) line[x] = (bits & (0x100 >> x)) ? fore : back;
  }
}

}  // namespace

BlinkPhase BlinkPhaseAt(uint64_t retrace) {
  return {(retrace / kCursorBlinkRetraces) % 2 == 0, (retrace / kCharacterBlinkRetraces) % 2 == 0};
}

void RenderTextPage(const Frame& frame, Image& image) {
  image.width = kWidth;
  image.height = kHeight;
  image.pixels.resize(kWidth * kHeight);
  uint32_t colours[16];
  AttributeColours(frame, colours);
  const BlinkPhase phase = BlinkPhaseAt(frame.retrace);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const uint8_t* cell = frame.textMemory + (row * kTextColumns + column) * 2;
      const bool cursor =
          phase.cursorShown && column == frame.cursorColumn && row == frame.cursorRow;
      DrawCell({cell[0], cell[1], cursor}, colours, phase,
               &image.pixels[row * kCellHeight * kWidth + column * kCellWidth]);
    }
  }
}

}  // namespace pc
