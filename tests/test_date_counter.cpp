// The date counter: the fields rolling in both runs, the palette, and the
// frames the part shows and ends on.
#include <gtest/gtest.h>

#include <vector>

#include "display/graphics.h"
#include "fresh_show.h"
#include "parts/date_counter_internal.h"
#include "parts/parts.h"

using namespace parts::date_counter;

namespace {

struct Window {
  const char* name;
  int16_t x;
  uint16_t width;
  size_t stripBytes;
  uint8_t mark;  // strip row r holds the value mark + r in every column
};
constexpr Window kDay{"day", 89, 40, 4400, 0};
constexpr Window kMonth{"month", 138, 40, 4400, 110};
constexpr Window kYear{"year", 188, 45, 4950, 0};

std::vector<uint8_t> Strip(const Window& w) {
  std::vector<uint8_t> strip(w.stripBytes);  // exactly as large as its entry
  for (size_t i = 0; i < strip.size(); ++i) strip[i] = static_cast<uint8_t>(w.mark + i / w.width);
  return strip;
}

FieldPositions RollUntil(uint8_t mode, uint32_t lastFrame) {
  FieldPositions p = StartPositions(mode);
  for (uint32_t f = 0; f <= lastFrame; ++f) RollFields(p, f, mode);
  return p;
}

void ExpectPositions(const FieldPositions& p, int16_t day, int16_t month, int16_t year) {
  EXPECT_EQ(p.day, day);
  EXPECT_EQ(p.month, month);
  EXPECT_EQ(p.year, year);
}

}  // namespace

TEST(DateCounterRoll, FieldsRollOneAfterTheOtherInTheFirstRun) {
  struct Case {
    uint32_t frame;
    int16_t day, month, year;
  };
  const Case cases[] = {{0, 0, 0, 0},     {10, 0, 0, 0},    {11, 1, 0, 0},     {15, 5, 1, 0},
                        {19, 9, 5, 1},    {47, 37, 33, 29}, {48, 37, 34, 30},  {51, 37, 37, 33},
                        {55, 37, 37, 37}, {56, 37, 37, 37}, {5000, 37, 37, 37}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    ExpectPositions(RollUntil(0, c.frame), c.day, c.month, c.year);
  }
}

TEST(DateCounterRoll, SecondRunRollsTheDayAloneToItsThirdPicture) {
  ExpectPositions(RollUntil(1, 10), 37, 37, 37);
  ExpectPositions(RollUntil(1, 30), 57, 37, 37);
  ExpectPositions(RollUntil(1, 2000), 74, 37, 37);
}

TEST(DateCounterPalette, CoolWhiteRampThenBlack) {
  uint8_t palette[768];
  BuildDatePalette(palette);
  EXPECT_EQ(palette[31 * 3], 217);
  EXPECT_EQ(palette[31 * 3 + 1], 248);
  EXPECT_EQ(palette[31 * 3 + 2], 248);
  EXPECT_EQ(palette[3], 7);
  for (int i = 96; i < 768; ++i) EXPECT_EQ(palette[i], 0) << i;
}

struct DateCounterPartTest : FreshShow {
  std::vector<uint8_t> picture = std::vector<uint8_t>(65536, 9);
  std::vector<uint8_t> day = Strip(kDay), month = Strip(kMonth), year = Strip(kYear);

  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
  // Runs frames 0 ... lastFrame: the Esc read in the last one ends the part.
  // The start waits one retrace and every frame two.
  void RunFrames(uint8_t mode, uint32_t lastFrame) {
    backend.script.push_back({2 * uint64_t{lastFrame}, pc::kKeyEsc});
    if (lastFrame == 0) pc::PushKey(pc::kKeyEsc);
    parts::DateCounterPart(100000, picture.data(), day.data(), month.data(), year.data(), mode);
    ASSERT_EQ(pc::M().retrace, 1 + 2 * uint64_t{lastFrame + 1});
  }
  // Every row of the window shows strip row position + row, on screen and in WorkScreen.
  void ExpectWindow(const Window& w, int position) {
    SCOPED_TRACE(w.name);
    for (int row = 0; row < 35; ++row) {
      for (int col = 0; col < w.width; ++col) {
        const uint16_t at = static_cast<uint16_t>((84 + row) * 320 + w.x + col);
        ASSERT_EQ(pc::M().videoMemory[at], w.mark + position + row) << row << "," << col;
        ASSERT_EQ((*display::WorkScreen)[at], w.mark + position + row);
      }
    }
  }
};

TEST_F(DateCounterPartTest, FirstFrameShowsTheBackgroundAndTheFirstPictures) {
  RunFrames(0, 0);
  ExpectWindow(kDay, 0);
  ExpectWindow(kMonth, 0);
  ExpectWindow(kYear, 0);
  EXPECT_EQ(pc::M().videoMemory[0], 9);
  EXPECT_EQ(pc::M().videoMemory[83 * 320 + 100], 9);
  EXPECT_EQ(pc::M().videoMemory[100 * 320 + 130], 9);  // between day and month
  EXPECT_EQ(pc::M().dac[31 * 3], 217 >> 2);
}

TEST_F(DateCounterPartTest, EndedMidRollTheWindowsRestBetweenTwoPictures) {
  RunFrames(0, 20);
  ExpectWindow(kDay, 10);
  ExpectWindow(kMonth, 6);
  ExpectWindow(kYear, 2);
}

TEST_F(DateCounterPartTest, FirstRunEndsOnTheSecondPictures) {
  RunFrames(0, 60);
  ExpectWindow(kDay, 37);
  ExpectWindow(kMonth, 37);
  ExpectWindow(kYear, 37);
}

TEST_F(DateCounterPartTest, SecondRunReadsTheDayStripUpToRow108) {
  RunFrames(1, 60);
  ExpectWindow(kDay, 74);  // its last row is strip row 108, the end of the strip but one row
  ExpectWindow(kMonth, 37);
  ExpectWindow(kYear, 37);
}
