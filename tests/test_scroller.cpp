// The personal greetings scroller: the text and its bitmap, the scribble, the
// flashing palette, the edge shading and the part's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver/random.h"
#include "fresh_show.h"
#include "parts/parts.h"
#include "parts/scroller_internal.h"
#include "text_lines.h"

using namespace parts;
using namespace parts::scroller;

namespace {

// A font whose every glyph row is different from its neighbours'.
std::vector<uint8_t> PatternFont() {
  std::vector<uint8_t> font(128 * 8);
  // Characters never share a byte in the same row, and the steps of 37 keep one glyph's eight
  // bytes apart. Code 26 gives 26 + 0 + 1 = 27 in row 0 and 26 + 259 + 1 = 286, stored as 30, in
  // row 7.
  for (int c = 0; c < 128; ++c) {
    for (int j = 0; j < 8; ++j) font[c * 8 + j] = static_cast<uint8_t>(c + 37 * j + 1);
  }
  return font;
}

bool Pixel(const uint8_t* bitmap, int row, int x) {
  // The top bit is the leftmost pixel: x = 9 is byte 1 with the mask 0x40.
  return (bitmap[row * kScrollRowBytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

TEST(ScrollerText, TheTableLineByLine) {
  EXPECT_EQ(std::strlen(ScrollerText), 505u);
  const std::vector<std::string> lines = Lines(ScrollerText);
  ASSERT_EQ(lines.size(), 116u);
  // Must stay in ascending line order, because the loop below walks it once with a single index;
  // an entry out of order would never be matched.
  const std::vector<std::pair<int, std::string>> filled = {
      {26, "             PERSONAL GREETS"},
      {28, " From Cobalt Heron:"},
      {36, " From Quillwort:"},
      {44, " From Ferro Lunde:"},
      {94, "       mov dx,3dah"},
      {95, "@@759:"},
      {102, "       je @@760"},
      {108, "       mov si,offset Credits"},
      {113, "end    demo"},
      {114, "\x1A"},
  };
  size_t next = 0;
  for (int n = 0; n < 116; ++n) {
    if (next < filled.size() && filled[next].first == n) {
      EXPECT_EQ(lines[n], filled[next++].second) << n;
    } else if (n < 94 || n > 113) {
      // Unlisted lines are empty outside 94 to 113 and hold some text inside, so a table shifted
      // by one line fails even where no exact text is given.
      EXPECT_EQ(lines[n], "") << n;
    } else {
      EXPECT_FALSE(lines[n].empty()) << n;
    }
  }
}

TEST(ScrollBitmap, EachLineTakesEightRowsAndEachCharacterOneByte) {
  const std::vector<uint8_t> font = PatternFont();
  std::vector<uint8_t> bitmap(kScrollBitmapBytes, 0);
  DrawScrollerText(bitmap.data(), Text(ScrollerText), font.data());
  std::vector<uint8_t> expected(kScrollBitmapBytes, 0);
  const std::vector<std::string> lines = Lines(ScrollerText);
  for (size_t n = 0; n < lines.size(); ++n) {
    for (size_t k = 0; k < lines[n].size(); ++k) {
      for (size_t j = 0; j < 8; ++j) {
        // Row j of line n starts at byte (8n + j) x 40. The cast keeps a signed char from giving a
        // negative index, and the text has to stay below code 128, where the pattern font ends.
        expected[(8 * n + j) * 40 + k] = font[static_cast<uint8_t>(lines[n][k]) * 8 + j];
      }
    }
  }
  EXPECT_TRUE(expected == bitmap);
  EXPECT_EQ(bitmap[912 * 40], font[26 * 8]);  // the code 26 glyph, alone on line 114
  EXPECT_EQ(bitmap[919 * 40], font[26 * 8 + 7]);
}

// The scribble as the three blocks describe it, pixel by pixel, drawn with
// the Random calls in their order.
std::vector<uint8_t> ExpectedScribble(uint32_t seed) {
  std::vector<uint8_t> bitmap(kScrollBitmapBytes, 0);
  driver::RandomSeed = seed;
  for (const ScribbleBlock& block : kScribbleBlocks) {
    for (int j = 0; j < block.lines; ++j) {
      const int top = block.firstRow + 5 * j;
      // The order of the draws matters: one for the line's last group, then one for each group,
      // and three more unless that group is left out. An extra or missing draw would shift the
      // values that follow.
      const int m = 65 + driver::Random(4);
      for (int g = 5; g <= m; ++g) {
        if (driver::Random(8) == 0) continue;
        for (int r = 0; r < 3; ++r) {
          const int v = driver::Random(8);
          for (int b = 0; b < 3; ++b) {
            const int x = 4 * g + 1 + b;
            // Bit 2 of v is the group's left pixel: at g = 5, v = 4 sets pixel 21 alone. With m =
            // 68 the rightmost pixel possible is 4 x 68 + 3 = 275.
            if ((v >> (2 - b)) & 1) bitmap[(top + r) * 40 + x / 8] |= 0x80 >> (x % 8);
          }
        }
      }
    }
  }
  return bitmap;
}

TEST(ScrollBitmap, ScribbleLinesRunFromPixel21WithFourPixelGroups) {
  const std::vector<uint8_t> blank(128 * 8, 0);
  // The nonzero filling shows that the build clears the buffer itself, and the blank font keeps
  // the text's pixels out of the comparison.
  std::vector<uint8_t> bitmap(kScrollBitmapBytes, 0xAA);
  driver::RandomSeed = 31337;
  BuildScrollBitmap(bitmap.data(), Text(ScrollerText), blank.data());
  EXPECT_TRUE(bitmap == ExpectedScribble(31337));
  int widest = 0;
  int narrowest = 320;
  for (const ScribbleBlock& block : kScribbleBlocks) {
    for (int j = 0; j < block.lines; ++j) {
      int last = 0;
      for (int r = block.firstRow + 5 * j; r < block.firstRow + 5 * j + 3; ++r) {
        for (int x = 0; x < 320; ++x) {
          if (!Pixel(bitmap.data(), r, x)) continue;
          ASSERT_GE(x, 21) << r;
          ASSERT_NE(x % 4, 0) << r;  // the first pixel of a group stays clear
          last = std::max(last, x);
        }
      }
      ASSERT_LE(last, 275);
      widest = std::max(widest, last);
      narrowest = std::min(narrowest, last);
    }
  }
  EXPECT_GT(widest, narrowest);  // the lines end at different groups
}

TEST(ScrollerPalette, ScaledByTheLevelAndBlackAtZero) {
  uint8_t p[768];
  BuildScrollerPalette(p, 0);
  EXPECT_TRUE(std::all_of(p, p + 768, [](uint8_t b) { return b == 0; }));
  BuildScrollerPalette(p, 47);
  // Entry i takes bytes 3i to 3i + 2, so this is the last entry and the next check reads entry 6.
  EXPECT_EQ(std::vector<uint8_t>(p + 255 * 3, p + 768), (std::vector<uint8_t>{155, 155, 187}));
  EXPECT_EQ(std::vector<uint8_t>(p + 6 * 3, p + 7 * 3), (std::vector<uint8_t>{3, 3, 4}));
}

TEST(ScrollerBeat, FlashOnRowsThatAreMultiplesOfFourThenSinkTo32) {
  struct Case {
    int16_t level;
    uint32_t t;
    int16_t next;
  };
  // A time divisible by four sets 47 from any level. Otherwise the level sinks by one and stops at
  // 32, while 0 stays 0, so the palette remains black until the first flash.
  for (const Case& c : {Case{0, 1, 0}, Case{0, 3, 0}, Case{0, 4, 47}, Case{47, 4, 47},
                        Case{0, 0, 47}, Case{47, 5, 46}, Case{33, 6, 32}, Case{32, 7, 32}}) {
    EXPECT_EQ(NextBrightness(c.level, c.t), c.next) << c.level << " at " << c.t;
  }
}

TEST(ScrollerRows, ShadeRisesFromBlackAtTheTopAndFallsAtTheBottom) {
  struct Case {
    uint16_t row;
    uint8_t shade;
  };
  // The shade is four times the distance to the nearer edge, capped at 255: row 63 gives 252, row
  // 64 would give 256. At the bottom it is 4 x (200 - row), so row 137 gives 252 and row 199 gives
  // 4.
  for (const Case& c : {Case{0, 0}, Case{1, 4}, Case{63, 252}, Case{64, 255}, Case{136, 255},
                        Case{137, 252}, Case{199, 4}}) {
    EXPECT_EQ(RowShade(c.row), c.shade) << c.row;
  }
}

TEST(ScrollerRows, TheLastScrollPositionShowsBitmapRow1198AtTheBottom) {
  std::vector<uint8_t> bitmap(kScrollBitmapBytes, 0);
  std::fill_n(bitmap.begin() + 1198 * 40, 40, 0xFF);
  bitmap[1197 * 40 + 1] = 0x41;  // pixels 9 and 15
  bitmap[999 * 40] = 0xFF;       // the top row, always black
  auto page = std::make_unique<display::Page>();
  page->bytes.fill(0);
  // Screen row r shows bitmap row 999 + r. Row 199 therefore shows the full row 1198 in its shade
  // 4, and row 198 shows the two pixels of row 1197 in shade 8.
  DrawScrollerRows(*page, bitmap.data(), 999);
  EXPECT_TRUE(std::all_of(page->data() + 199 * 320, page->data() + 64000,
                          [](uint8_t b) { return b == 4; }));
  EXPECT_EQ((*page)[198 * 320 + 9], 8);
  EXPECT_EQ((*page)[198 * 320 + 15], 8);
  EXPECT_EQ(std::count(page->data(), page->data() + 199 * 320, uint8_t{0}), 199 * 320 - 2);
}

struct Scroller : FreshShow {
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
};

TEST_F(Scroller, DrawsExactly1000FramesWhenNothingEndsItFirst) {
  ScrollerPart(1184);
  // One retrace belongs to the start and one to each frame.
  EXPECT_EQ(pc::M().retrace, 1u + 1000u);
  EXPECT_TRUE(std::all_of(display::WorkScreen->data(), display::WorkScreen->data() + 65536,
                          [](uint8_t b) { return b == 0; }));
}

TEST_F(Scroller, TheFirstFrameIsShownWithAnAllBlackPalette) {
  // Starting from full white shows that the zeros at the end were written by the part.
  pc::M().dac.fill(63);
  backend.script = {{1, pc::kKeyEsc}};  // read by the first frame
  ScrollerPart(1184);
  EXPECT_EQ(pc::M().retrace, 2u);
  EXPECT_TRUE(
      std::all_of(pc::M().dac.begin(), pc::M().dac.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
