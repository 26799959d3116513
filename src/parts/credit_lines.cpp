// The credit records of the snow landscape's opening and their letter-by-letter fade.
#include "parts/credit_lines.h"

#include "display/font.h"
#include "display/graphics.h"

namespace parts::credit_lines {

namespace {

constexpr char kEmpty[] = "";

}  // namespace

const std::array<Credit, kCreditCount> CreditTable = {{
    {kEmpty, 60, 30},
    {kEmpty, 60, 30},
    {kEmpty, 60, 30},
    {kEmpty, 60, 30},
    {"Cobalt Heron", 60, 30},
    {"- CODE", 190, 35},
    {kEmpty, 130, 35},
    {"Quillwort", 68, 60},
    {"- Music, Grafix", 150, 40},
    {kEmpty, 130, 35},
    {"Ferro Lunde", 140, 20},
    {"- Some code", 190, 40},
    {"& some help", 200, 50},
    {kEmpty, 130, 35},
}};

int16_t CreditLevel = 0;
int16_t CreditStep = 4;

void ResetCreditState() {
  CreditLevel = 0;
  CreditStep = 4;
}

namespace {

void DrawLetter(uint8_t code, uint16_t pos, uint8_t colour) {
  display::Page& page = *display::WorkScreen;
  // The font holds codes 0-127 only.
  const uint8_t* shape = &display::RomFont8x8[(code & 0x7Fu) * 8u];
  for (uint16_t row = 0; row < 8; ++row) {
    const uint16_t rowStart = static_cast<uint16_t>(pos + row * 320u);
    for (uint16_t column = 0; column < 8; ++column) {
      // Bit 7 is the leftmost column. Clear bits are skipped, so the picture behind the letter
      // stays visible.
      if ((shape[row] >> (7 - column)) & 1u)
        page[static_cast<uint16_t>(rowStart + column)] = colour;
    }
  }
}

uint8_t LetterColour(int16_t level) {
  if (level > 31) return 31;
  if (level < 0) return 0;
  return static_cast<uint8_t>(level);
}

}  // namespace

// Each letter's level differs from the one before by -2 * CreditStep. With step 4 and CreditLevel
// 32 the letters get levels 32, 24, 16, 8 and 0, so the left ones light up first; with a negative
// step the left ones darken first.
void DrawCreditLine(const Credit& credit) {
  uint16_t pos = display::PixelOffset(credit.x, credit.y);
  int16_t level = CreditLevel;
  int16_t step = static_cast<int16_t>(-2 * CreditStep);
  for (const char* c = credit.text; *c != '\0'; ++c) {
    DrawLetter(static_cast<uint8_t>(*c), pos, LetterColour(level));
    pos = static_cast<uint16_t>(pos + 10u);
    level = static_cast<int16_t>(level + step);
    // Past 512 the levels can only fall for the remaining letters, and below -512 they hold still,
    // which bounds them for a text of any length.
    if (level > 512) step = static_cast<int16_t>(step < 0 ? step : -step);
    if (level < -512) step = 0;
  }
  CreditLevel = static_cast<int16_t>(CreditLevel + CreditStep);
  // Counting from 0 by 4, the level stops at 516 after 129 lines and holds there until CreditStep
  // is set again.
  if (CreditLevel > 512 || CreditLevel < -512) CreditStep = 0;
}

}  // namespace parts::credit_lines
