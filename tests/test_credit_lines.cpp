// The credit lines of the snow landscape: the table, the start values and the
// letter-by-letter fades in and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "display/font.h"
#include "display/graphics.h"
#include "fresh_show.h"
#include "parts/credit_lines.h"

using parts::credit_lines::Credit;
using parts::credit_lines::CreditLevel;
using parts::credit_lines::CreditStep;
using parts::credit_lines::CreditTable;
using parts::credit_lines::DrawCreditLine;

namespace {

TEST(CreditTable, HoldsTheLinesInOrder) {
  const struct {
    const char* text;
    int16_t x, y;
  } expected[] = {
      {"", 60, 30},
      {"", 60, 30},
      {"", 60, 30},
      {"", 60, 30},
      {"Cobalt Heron", 60, 30},
      {"- CODE", 190, 35},
      {"", 130, 35},
      {"Quillwort", 68, 60},
      {"- Music, Grafix", 150, 40},
      {"", 130, 35},
      {"Ferro Lunde", 140, 20},
      {"- Some code", 190, 40},
      {"& some help", 200, 50},
      {"", 130, 35},
  };
  ASSERT_EQ(CreditTable.size(), 14u);
  for (size_t i = 0; i < CreditTable.size(); ++i) {
    EXPECT_STREQ(CreditTable[i].text, expected[i].text) << i;
    EXPECT_EQ(CreditTable[i].x, expected[i].x) << i;
    EXPECT_EQ(CreditTable[i].y, expected[i].y) << i;
  }
  // Compares the pointers, not the characters: the first and last entries must share one string.
  EXPECT_EQ(CreditTable[0].text, CreditTable[13].text) << "one empty string";
}

TEST(CreditState, StartsAtLevelZeroWithStepFour) {
  // Values unlike the start values, so the test fails if the reset leaves either one alone.
  CreditLevel = 99;
  CreditStep = -6;
  driver::ResetShowState();
  EXPECT_EQ(CreditLevel, 0);
  EXPECT_EQ(CreditStep, 4);
}

struct CreditDrawing : FreshShow {
  // Lies above the highest letter level, 31, so a pixel drawn in colour 0 still differs from an
  // untouched one.
  static constexpr uint8_t kBackground = 77;

  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
  void Fill() { std::memset(display::WorkScreen->data(), kBackground, 65536); }

  // Checks every pixel of letter j of the credit: set bits in the colour,
  // clear bits untouched.
  void ExpectLetter(const Credit& credit, size_t j, uint8_t colour) {
    // Eight bytes per character, one per row: 'C' is 67, so its shape starts at byte 536. The cast
    // keeps a negative char from indexing before the font.
    const uint8_t* shape = &display::RomFont8x8[static_cast<uint8_t>(credit.text[j]) * 8];
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        // Bit 7 is the leftmost column.
        const bool set = (shape[row] >> (7 - column)) & 1;
        // Letters start 10 pixels apart but are 8 wide; the two columns between them are not
        // checked.
        const uint8_t pixel = display::GetPixel(static_cast<int16_t>(credit.x + 10 * j + column),
                                                static_cast<int16_t>(credit.y + row));
        ASSERT_EQ(pixel, set ? colour : kBackground)
            << "letter " << j << " row " << row << " column " << column;
      }
    }
  }
  static uint8_t Clamp(int level) { return static_cast<uint8_t>(std::clamp(level, 0, 31)); }
};

TEST_F(CreditDrawing, TheTextsHaveShapes) {
  for (const Credit& credit : CreditTable) {
    for (const char* c = credit.text; *c != '\0'; ++c) {
      if (*c == ' ') continue;
      uint8_t bits = 0;
      for (int row = 0; row < 8; ++row) bits |= display::RomFont8x8[*c * 8 + row];
      EXPECT_NE(bits, 0) << "'" << *c << "' has no shape";
    }
  }
}

TEST_F(CreditDrawing, FadesInLetterByLetterFromTheLeft) {
  const Credit& credit = CreditTable[4];  // "Cobalt Heron"
  CreditLevel = 0;
  CreditStep = 6;
  for (int f = 0; f < 30; ++f) {
    Fill();
    DrawCreditLine(credit);
    // Each letter lags its left neighbour by 12 levels, two frames at step 6. In frame 4 the first
    // three letters have levels 24, 12 and 0; the twelfth is full from frame 28 on.
    for (size_t j = 0; j < std::strlen(credit.text); ++j)
      ExpectLetter(credit, j, Clamp(6 * f - 12 * j));
    // The level moves once per call, after the drawing: frame f draws with 6 * f and leaves 6 * (f
    // + 1).
    ASSERT_EQ(CreditLevel, 6 * (f + 1));
  }
}

TEST_F(CreditDrawing, FadesOutLetterByLetterFromTheLeft) {
  const Credit& credit = CreditTable[8];  // "- Music, Grafix"
  CreditLevel = 32;
  CreditStep = -6;
  for (int f = 0; f < 40; ++f) {
    Fill();
    DrawCreditLine(credit);
    for (size_t j = 0; j < std::strlen(credit.text); ++j) {
      // The lag is added here, so the left letters go dark first. Letter 0 reaches 0 in frame 6
      // (32 - 36), letter 14 in frame 34 (200 - 204).
      ExpectLetter(credit, j, Clamp(32 - 6 * f + 12 * static_cast<int>(j)));
    }
  }
}

TEST_F(CreditDrawing, AnEmptyTextDrawsNothingButAdvancesTheLevel) {
  Fill();
  CreditLevel = 10;
  CreditStep = -6;
  DrawCreditLine(CreditTable[13]);
  EXPECT_EQ(CreditLevel, 4);
  // The counter is wider than 16 bits because a uint16_t would wrap to 0 and never end the loop.
  for (uint32_t o = 0; o < 65536; ++o)
    ASSERT_EQ((*display::WorkScreen)[static_cast<uint16_t>(o)], kBackground);
}

TEST_F(CreditDrawing, TheStepStopsOncePastPlusOrMinus512) {
  for (int16_t step : {int16_t{6}, int16_t{-6}}) {
    // One step short of the limit: 510 + 6 = 516 is past 512, so this call still moves the level
    // and then clears the step.
    CreditLevel = static_cast<int16_t>(step * 85);  // +-510
    CreditStep = step;
    DrawCreditLine(CreditTable[13]);
    EXPECT_EQ(CreditLevel, step * 86);
    EXPECT_EQ(CreditStep, 0);
    // A text with letters this time, to show that drawing with step 0 does not move the level
    // either.
    DrawCreditLine(CreditTable[4]);
    EXPECT_EQ(CreditLevel, step * 86) << "the level stays";
  }
  CreditLevel = 506;
  CreditStep = 6;
  DrawCreditLine(CreditTable[13]);
  EXPECT_EQ(CreditStep, 6) << "512 itself is not past";
}

}  // namespace
