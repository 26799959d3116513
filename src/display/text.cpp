#include "display/text.h"

#include "display/graphics.h"
#include "platform/pc.h"

namespace display {

uint16_t ScreenColumns = 80;

const uint8_t TextPalette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
const uint8_t TextColourIndex[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

const uint8_t LoadingScreen[] = {
#include "screens/loading_screen.inc"
};
const uint16_t LoadingScreenLength = sizeof LoadingScreen;

namespace {

// Text columns by SetTextMode variant; variants above 9 keep 80. Variants
// 2 and 4 would load the 8 x 14 and 8 x 8 ROM fonts and 5-9 set VESA text
// modes: nothing in the show asks for them, so only their columns are kept.
constexpr uint16_t kVariantColumns[10] = {80, 80, 80, 80, 80, 80, 132, 132, 132, 80};

// The cell offset in text memory: 16-bit, as the segment offset wraps.
uint16_t CellOffset(uint16_t column, uint16_t row) {
  return static_cast<uint16_t>(static_cast<uint16_t>(row * ScreenColumns + column) * 2);
}

// The stream's codes.
constexpr uint8_t kFirstCharacter = 0x20;
constexpr uint8_t kLastForeground = 0x0F;
constexpr uint8_t kLastBackground = 0x17;
constexpr uint8_t kNewLine = 0x18;
constexpr uint8_t kSpaceRun = 0x19;
constexpr uint8_t kCharacterRun = 0x1A;
constexpr uint8_t kBlinkToggle = 0x1B;
constexpr uint8_t kLiteral = 0x1C;

// The bytes a code takes, its operands included.
uint16_t CodeLength(uint8_t code) {
  switch (code) {
    case kSpaceRun:
    case kLiteral: return 2;
    case kCharacterRun: return 3;
    default: return 1;
  }
}

struct Decoder {
  uint8_t attribute = 0;
  uint16_t lineStart;
  uint16_t position;

  void Put(uint8_t character, int count) {
    for (int i = 0; i < count; ++i) {
      pc::TextPoke(position, character);
      pc::TextPoke(static_cast<uint16_t>(position + 1), attribute);
      position = static_cast<uint16_t>(position + 2);
    }
  }

  void Step(const uint8_t* code) {
    const uint8_t c = code[0];
    if (c >= kFirstCharacter) {
      Put(c, 1);
    } else if (c <= kLastForeground) {
      attribute = static_cast<uint8_t>((attribute & 0xF0) | c);
    } else if (c <= kLastBackground) {
      attribute = static_cast<uint8_t>((attribute & 0x8F) | ((c - 0x10) << 4));
    } else if (c == kNewLine) {
      lineStart = static_cast<uint16_t>(lineStart + 2 * ScreenColumns);
      position = lineStart;
    } else if (c == kSpaceRun) {
      Put(' ', code[1] + 1);
    } else if (c == kCharacterRun) {
      Put(code[2], code[1] + 1);
    } else if (c == kBlinkToggle) {
      attribute ^= 0x80;
    } else if (c == kLiteral) {
      Put(code[1], 1);
    }  // 1Dh-1Fh do nothing
  }
};

}  // namespace

void SetTextMode(uint8_t variant) {
  pc::SetVideoMode(pc::kModeText);
  ScreenColumns = 80;
  if (variant < 10) ScreenColumns = kVariantColumns[variant];
}

void SetCursorPosition(uint8_t column, uint8_t row) { pc::SetCursor(column, row); }

void FillAttribute(uint16_t column, uint16_t row, uint8_t attribute, uint16_t count) {
  uint16_t offset = static_cast<uint16_t>(CellOffset(column, row) + 1);
  for (uint16_t i = 0; i < count; ++i) {
    pc::TextPoke(offset, attribute);
    offset = static_cast<uint16_t>(offset + 2);
  }
}

// A code whose operands would lie past the stream's end ends the decoding,
// so that a cut stream never reads beyond Length bytes.
void UncrunchScreen(const uint8_t* source, uint16_t destination, uint16_t length) {
  Decoder decoder{0, destination, destination};
  uint16_t remaining = length;
  while (remaining > 0) {
    const uint16_t used = CodeLength(*source);
    if (used > remaining) return;
    decoder.Step(source);
    source += used;
    remaining = static_cast<uint16_t>(remaining - used);
  }
}

// A Step of 0 would never reach black: it fades as a Step of 1.
void FadeTextPalette(uint8_t step) {
  const int decrement = step == 0 ? 1 : step;
  int factor = 63;
  for (;;) {
    WaitRetrace();
    for (int i = 0; i < 16; ++i) {
      pc::DacSetWriteIndex(TextColourIndex[i]);
      for (uint8_t component : TextPalette[i]) {
        pc::DacWrite(static_cast<uint8_t>((component * factor) >> 6));
      }
    }
    if (factor == 0) return;
    factor = factor - decrement < 0 ? 0 : factor - decrement;
  }
}

}  // namespace display
