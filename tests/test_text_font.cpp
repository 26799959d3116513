#include <gtest/gtest.h>

#include <cstdint>

#include "display/font.h"

namespace {

int Ink(const uint8_t* glyph, int rows) {
  int lit = 0;
  for (int y = 0; y < rows; ++y) lit += __builtin_popcount(glyph[y]);
  return lit;
}

const uint8_t* Rom(int code) { return &display::RomFont8x8[code * 8]; }
const uint8_t* Text(int code) { return &display::TextFont8x16[code * 16]; }

}  // namespace

TEST(Fonts, BlanksAreEmptyAndEveryOtherPrintableCharacterHasInk) {
  for (int code : {0x00, 0x20}) EXPECT_EQ(Ink(Rom(code), 8), 0) << code;
  for (int code : {0x00, 0x20, 0xFF}) EXPECT_EQ(Ink(Text(code), 16), 0) << code;
  for (int code = 1; code < 256; ++code) {
    if (code == 0x20 || code == 0xFF) continue;
    if (code < 128) {
      EXPECT_GT(Ink(Rom(code), 8), 0) << "8x8 code " << code;
    }
    EXPECT_GT(Ink(Text(code), 16), 0) << "8x16 code " << code;
  }
}

bool SameShape(const uint8_t* a, const uint8_t* b, int rows) {
  for (int y = 0; y < rows; ++y) {
    if (a[y] != b[y]) return false;
  }
  return true;
}

TEST(Fonts, EachCodeHasItsOwnShape) {
  // Two PC characters sharing a glyph would mean a stand-in slipped through.
  for (int a = 1; a < 255; ++a) {
    for (int b = a + 1; b < 255; ++b) {
      if (a != 0x20 && b != 0x20) {
        EXPECT_FALSE(SameShape(Text(a), Text(b), 16)) << std::hex << a << " and " << b;
      }
      if (b < 128) {
        EXPECT_FALSE(SameShape(Rom(a), Rom(b), 8)) << std::hex << a << " and " << b;
      }
    }
  }
}

TEST(Fonts, TheLettersHaveTheirFamiliarRows) {
  // The capital I: a bar, a stem in columns 3-4, the same bar.
  const uint8_t* i8 = Rom('I');
  EXPECT_EQ(i8[0], i8[6]);
  EXPECT_EQ(i8[2], 0x18);
  // The underscore sits on the lowest rows of its cell.
  EXPECT_EQ(Ink(Rom('_'), 6), 0);
  EXPECT_GT(Ink(Text('_') + 12, 4), 0);
  EXPECT_EQ(Ink(Text('_'), 12), 0);
}

TEST(Fonts, DoubleBoxLinesAreTwoLines) {
  // ═ two rows, ║ two column pairs, ╔ both, joined at the corner.
  EXPECT_EQ(Text(0xCD)[5], 0xFF);
  EXPECT_EQ(Text(0xCD)[6], 0x00);
  EXPECT_EQ(Text(0xCD)[7], 0xFF);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(Text(0xBA)[y], 0x36) << y;
  EXPECT_EQ(Text(0xC9)[5], 0x3F);
  EXPECT_EQ(Text(0xC9)[15], 0x36);
  // The single lines run to the cell's edges: ─ across, │ top to bottom.
  bool acrossEdge = false;
  for (int y = 0; y < 16; ++y) acrossEdge = acrossEdge || Text(0xC4)[y] == 0xFF;
  EXPECT_TRUE(acrossEdge);
  EXPECT_NE(Text(0xB3)[0], 0);
  EXPECT_NE(Text(0xB3)[15], 0);
}

TEST(Fonts, TrianglesPointTheirWay) {
  // ► is widest on the left, ◄ on the right.
  for (const uint8_t* glyph : {Rom(0x10), Text(0x10)}) EXPECT_EQ(glyph[3] & 0x01, 0);
  EXPECT_NE(Rom(0x10)[3] & 0x80, 0);
  EXPECT_NE(Rom(0x11)[3] & 0x01, 0);
  EXPECT_NE(Text(0x11)[7] & 0x01, 0);
  EXPECT_EQ(Text(0x11)[7] & 0x80, 0);
}
