// The sparkle sprite and its scaled glow blend: the shape, the sampling at
// each scale, the colour rules and the wrap inside the page.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "display/graphics.h"
#include "fresh_show.h"
#include "parts/sparkle_glow.h"

using parts::sparkle_glow::BlendEightPair;
using parts::sparkle_glow::BlendEightPairPortable;
using parts::sparkle_glow::BlendGlowAtScale;
using parts::sparkle_glow::BlendGlowSprite;
using parts::sparkle_glow::BlendSixteen;
using parts::sparkle_glow::BlendSixteenPortable;
using parts::sparkle_glow::BuildSparkleSprite;
using parts::sparkle_glow::GlowScales;
using parts::sparkle_glow::kGlowCap;
using parts::sparkle_glow::PrepareGlowScales;
using parts::sparkle_glow::SparkleSprite;

namespace {

// The sprite is 32 x 32 bytes stored row after row, so row r, column c is byte r * 32 + c. The
// brightest cell is row 16, column 16, which leaves 16 cells before it but only 15 after it.
TEST(SparkleSprite, HasItsCoreAndSpikes) {
  SparkleSprite sprite{};
  BuildSparkleSprite(sprite.data());
  const std::vector<int> row16 = {10, 11, 15, 22, 30, 37, 57, 37, 30, 22, 15, 11, 10};
  const std::vector<int> row14 = {0, 0, 1, 5, 10, 15, 30, 15, 10, 5, 1, 0, 0};
  for (int j = 10; j <= 22; ++j) {
    EXPECT_EQ(sprite[16 * 32 + j], row16[j - 10]) << "row 16, column " << j;
    EXPECT_EQ(sprite[14 * 32 + j], row14[j - 10]) << "row 14, column " << j;
    // Column 16 is held to the numbers of row 16, so both spikes must fall off alike over cells 10
    // to 22.
    EXPECT_EQ(sprite[j * 32 + 16], row16[j - 10]) << "column 16, row " << j;
  }
  EXPECT_EQ(sprite[0], 0);
  // The two ends differ because the centre is off the middle: row 0 is 16 cells away from it, row
  // 31 only 15.
  EXPECT_EQ(sprite[0 * 32 + 16], 0) << "the spike is 0 at its top end";
  EXPECT_EQ(sprite[31 * 32 + 16], 1) << "and 1 at its bottom end";
  int largest = 0;
  for (uint8_t v : sprite) largest = std::max<int>(largest, v);
  EXPECT_EQ(largest, 57);
}

// The blend tests draw into the work page and read the bytes back. The base set-up has to run
// before graphics mode is entered.
struct GlowBlend : FreshShow {
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
  display::Page& page() { return *display::WorkScreen; }

  // Blends a sprite whose only non-zero bytes are one source row (or column)
  // and reports, per destination row (or column), which source line it showed.
  std::vector<int> SampledLines(int16_t scale, bool rows) {
    // The drawn side is the source side times scale / 256, rounded down: 32 at scale 256, 64 at
    // 512 and 4 at 32.
    const int16_t side = static_cast<int16_t>((32 * scale) >> 8);
    // An entry still -1 at the end means that no source line reached that destination line.
    std::vector<int> source(side, -1);
    for (int line = 0; line < 32; ++line) {
      std::vector<uint8_t> sprite(32 * 32, 0);
      // At glow 1024 a byte of 100 gives a strength of 50 and colour 32 + 25 on the cleared page,
      // while a 0 byte gives strength 0 and draws nothing. A non-zero pixel therefore proves that
      // this line was sampled.
      for (int i = 0; i < 32; ++i) sprite[rows ? line * 32 + i : i * 32 + line] = 100;
      display::ClearWorkScreen();
      BlendGlowSprite(sprite.data(), 0, 0, 32, 32, scale, 1024, 1);
      for (int d = 0; d < side; ++d) {
        // The source line is filled along its whole length, so one pixel per destination row or
        // column is enough to identify it.
        if (page()[rows ? display::PixelOffset(0, d) : display::PixelOffset(d, 0)] != 0) {
          source[d] = line;
        }
      }
    }
    return source;
  }

  // One 1 x 1 sprite byte v blended over d at the offset; returns the new byte.
  uint8_t BlendOne(uint16_t offset, uint8_t d, uint8_t v, int16_t glow, int16_t bank) {
    // The old colour goes in before the blend because the result depends on it. The offset is then
    // split into x and y for a 320-byte row; 65000 becomes x 40, y 203, which is below the visible
    // 200 rows.
    page()[offset] = d;
    BlendGlowSprite(&v, static_cast<int16_t>(offset % 320), static_cast<int16_t>(offset / 320), 1,
                    1, 256, glow, bank);
    return page()[offset];
  }
};

// Rows advance by 255 / scale and columns by 256 / scale. At scale 256 a row step is 0.996 of a
// source row, so destination row 1 still shows row 0 and row 31 shows row 30 (31 * 0.996 = 30.88).
// Columns step by exactly 1.
TEST_F(GlowBlend, NaturalSizeRepeatsTheFirstRowAndNeverShowsTheLast) {
  std::vector<int> rows = {0};
  for (int r = 0; r <= 30; ++r) rows.push_back(r);
  EXPECT_EQ(SampledLines(256, true), rows);
  std::vector<int> columns;
  for (int c = 0; c < 32; ++c) columns.push_back(c);
  EXPECT_EQ(SampledLines(256, false), columns);
}

TEST_F(GlowBlend, DoubleAndEighthSizeSampleTheirSteps) {
  std::vector<int> doubled;
  for (int c = 0; c < 64; ++c) doubled.push_back(c / 2);
  EXPECT_EQ(SampledLines(512, false), doubled);
  EXPECT_EQ(SampledLines(32, false), (std::vector<int>{0, 8, 16, 24}));
  // The row step is 255 / 32 = 7.97, so the truncated rows are 0, 7, 15 and 23, one short of the
  // columns 8, 16 and 24.
  EXPECT_EQ(SampledLines(32, true), (std::vector<int>{0, 7, 15, 23}));
}

// One pixel blend: old colour d at a page offset, sprite byte v, and the byte expected afterwards,
// written as 32 * bank plus a level from 0 to 31.
struct PixelCase {
  const char* what;
  uint16_t offset;
  uint8_t d;
  uint8_t v;
  int16_t glow;
  int16_t bank;
  uint8_t expected;
};

TEST_F(GlowBlend, ColourRules) {
  // This is offset 24640, the first one where old colours 1 to 32 are inverted; one byte earlier
  // they are still added to.
  constexpr uint16_t kRow77 = 77 * 320;
  // With a = (v + glow - 1024) >> 1, v = 40 at glow 1024 gives a = 20. Over colour 24 the sum is
  // 44: additive gives 44 / 2 = 22, inverted gives (112 - 88) / 2 = 12. With v = 57 at glow 1025,
  // a is 29 and the sum 53, so 112 - 106 = 6 is raised to 22 and halved to 11.
  const PixelCase cases[] = {
      {"a = 0 leaves the pixel", 1000, 5, 1, 1024, 1, 5},
      {"a negative leaves the pixel", 1000, 5, 0, 1000, 1, 5},
      {"a = 1 is drawn", 1000, 5, 2, 1024, 1, 32 + 3},
      {"sky: half the sum", 1000, 0, 20, 1024, 1, 32 + 5},
      {"landscape over 0: still additive", kRow77 + 5, 0, 20, 1024, 2, 64 + 5},
      {"ground colour above row 77: additive", kRow77 - 1, 24, 40, 1024, 1, 32 + 22},
      {"ground colour from row 77: inverted", kRow77, 24, 40, 1024, 1, 32 + 12},
      {"inverted, raised to 22", kRow77, 24, 57, 1025, 3, 96 + 11},
      {"inverted, weak glow capped at 31", kRow77, 24, 2, 1024, 1, 32 + 31},
      {"inverted over 32", kRow77, 32, 40, 1024, 1, 32 + 31},
      {"33 is additive", kRow77, 33, 40, 1024, 1, 32 + 10},
      {"inverted below the screen", 65000, 1, 57, 1025, 4, 128 + 26},
      {"level capped at 31", 1000, 31, 57, 1100, 4, 128 + 31},
      {"a brighter glow of bank 1 stays", 1000, 32 + 20, 20, 1024, 2, 32 + 20},
      {"a darker glow of bank 3 is replaced", 1000, 96 + 5, 20, 1024, 2, 64 + 7},
      {"an equal level is replaced", 1000, 64 + 15, 30, 1024, 1, 32 + 15},
      {"bank 4 is always replaced", 1000, 128 + 20, 20, 1024, 2, 64 + 15},
      {"bank 4 over the landscape too", kRow77, 128 + 20, 20, 1024, 2, 64 + 15},
      {"high colours are replaced", 1000, 200, 20, 1024, 1, 32 + 9},
  };
  // Each case writes its own old colour first, so the cases may share an offset and be reordered
  // freely.
  for (const PixelCase& c : cases) {
    EXPECT_EQ(BlendOne(c.offset, c.d, c.v, c.glow, c.bank), c.expected) << c.what;
  }
}

TEST_F(GlowBlend, SquaresLeftOfOrAboveTheScreenWrapInsideThePage) {
  // A byte of 20 at glow 1024 gives strength 10 and colour 32 + 5 on the cleared page, so every
  // pixel the square covers becomes non-zero.
  std::vector<uint8_t> sprite(32 * 32, 20);
  for (auto [x, y] : {std::pair<int16_t, int16_t>{-5, 0}, {10, -3}, {-20, -20}}) {
    display::ClearWorkScreen();
    BlendGlowSprite(sprite.data(), x, y, 32, 32, 256, 1024, 1);
    std::vector<bool> expected(65536, false);
    for (int r = 0; r < 32; ++r) {
      // Offsets are taken modulo 65536. For x = -5, y = 0 the first row starts at 65531, at the
      // end of the page, and the next one at 315, inside screen row 0.
      for (int k = 0; k < 32; ++k) expected[(y * 320 + x + r * 320 + k) & 0xFFFF] = true;
    }
    int drawn = 0;
    // The counter is 32 bits wide because a 16-bit one would wrap to 0 before reaching 65536 and
    // the loop would never end.
    for (uint32_t o = 0; o < 65536; ++o) {
      const bool set = page()[static_cast<uint16_t>(o)] != 0;
      drawn += set;
      ASSERT_EQ(set, expected[o]) << "offset " << o << " for (" << x << ", " << y << ")";
    }
    EXPECT_EQ(drawn, 32 * 32);
  }
}

// The blend walked over every destination pixel, the plain way.
void PlainBlend(uint8_t* page, const uint8_t* sprite, int16_t x, int16_t y, int16_t side,
                int16_t scale, int16_t glow, int16_t bank) {
  const uint32_t dw = (uint32_t(side) * uint32_t(scale)) >> 8;
  // Steps are 16.16 fixed point. The row step starts from 255 instead of 256, which keeps the last
  // sampled row just short of the sprite's end.
  const uint32_t xstep = (1u << 24) / uint32_t(scale), ystep = (255u << 16) / uint32_t(scale);
  uint16_t rowStart = display::PixelOffset(x, y);
  uint32_t sourceRow = 0;
  // The row start is cut to 16 bits after each 320-byte step, so a square running past the page's
  // end continues at offset 0.
  for (uint32_t r = 0; r < dw; ++r, sourceRow += ystep, rowStart = uint16_t(rowStart + 320)) {
    uint32_t sourceColumn = 0;
    for (uint32_t k = 0; k < dw; ++k, sourceColumn += xstep) {
      const auto offset = static_cast<uint16_t>(rowStart + k);
      const uint8_t v = sprite[(sourceRow >> 16) * uint32_t(side) + (sourceColumn >> 16)];
      const uint8_t d = page[offset];
      // The sum is cut to 16 bits before the shift, and that wrap is part of the expected result:
      // glow -32000 with v = 0 gives -33024, which becomes 32512 and so a strength of 16256.
      const auto a = static_cast<int16_t>(static_cast<int16_t>(v + glow - 1024) >> 1);
      if (a <= 0) continue;
      const int level = d & 31;
      int s = level + a;
      // The inversion uses the full sum, before halving and capping. The floor of 22 keeps the
      // halved level at 11 or more however strong the glow is.
      if (offset >= 24640 && d >= 1 && d <= 32) s = std::max(112 - 2 * s, 22);
      s = std::min(s >> 1, 31);
      // Only old colours 32 to 127 can refuse the new pixel, and only when it would be darker. An
      // equal level is written, which can change the bank.
      if (d >= 32 && d <= 127 && s < level) continue;
      page[offset] = static_cast<uint8_t>(s + 32 * bank);
    }
  }
}

TEST_F(GlowBlend, MatchesThePlainWalkOnRandomPagesSpritesAndGlows) {
  std::mt19937 gen(5);
  SparkleSprite sparkle{};
  BuildSparkleSprite(sparkle.data());
  // The glows sit around turning points: at 771 a byte of 255 just reaches strength 1, at 1025 a 0
  // byte still gives 0, and at 1026 even a 0 byte draws. From -31744 to -32000 the 16-bit sum goes
  // from not wrapping to wrapping.
  const int16_t glows[] = {512,  771,  800,  897,  898,    980,    1000, 1024,
                           1025, 1026, 1100, 2000, -31744, -32000, 32767};
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> sprite(sparkle.begin(), sparkle.end());
    // The sparkle's bytes stop at 57, so odd rounds use random bytes up to 255, about two thirds
    // of them 0.
    if (round % 2 == 1) {
      for (uint8_t& v : sprite) v = gen() % 3 == 0 ? static_cast<uint8_t>(gen()) : 0;
    }
    for (uint8_t& b : page().bytes) b = static_cast<uint8_t>(gen());
    std::vector<uint8_t> expected(page().bytes.begin(), page().bytes.end());
    // The cast to int comes before the subtraction because gen() is unsigned and could not go
    // below 0. Squares can thus start outside each edge of the screen.
    const auto x = static_cast<int16_t>(static_cast<int>(gen() % 400) - 40);
    const auto y = static_cast<int16_t>(static_cast<int>(gen() % 260) - 30);
    const auto scale = static_cast<int16_t>(8 + gen() % 1000);
    const int16_t glow = glows[gen() % std::size(glows)];
    const auto bank = static_cast<int16_t>(gen() % 5);
    PlainBlend(expected.data(), sprite.data(), x, y, 32, scale, glow, bank);
    BlendGlowSprite(sprite.data(), x, y, 32, 32, scale, glow, bank);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), page().bytes.begin()))
        << x << " " << y << " " << scale << " " << glow;
  }
}

TEST_F(GlowBlend, MatchesThePlainWalkAtEveryScale) {
  std::mt19937 gen(9);
  std::vector<uint8_t> sprite(32 * 32);
  // Scale 8 is the smallest that gives a pixel (32 * 8 / 256 = 1). From 1648 on the square has at
  // least 206 rows, so it wraps round the page onto its own first rows and the order of drawing
  // matters.
  for (int16_t scale = 8; scale < 2048; ++scale) {
    for (uint8_t& v : sprite) v = gen() % 4 == 0 ? static_cast<uint8_t>(gen()) : 0;
    for (uint8_t& b : page().bytes) b = static_cast<uint8_t>(gen());
    std::vector<uint8_t> expected(page().bytes.begin(), page().bytes.end());
    PlainBlend(expected.data(), sprite.data(), 20, 10, 32, scale, 900, 2);
    BlendGlowSprite(sprite.data(), 20, 10, 32, 32, scale, 900, 2);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), page().bytes.begin())) << scale;
  }
}

TEST_F(GlowBlend, KeptDrawingsMatchThePlainWalkAtEveryScaleAndGlow) {
  std::mt19937 gen(11);
  SparkleSprite sprite{};
  BuildSparkleSprite(sprite.data());
  const auto scales = std::make_unique<GlowScales>();
  // Each scale drawn twice for a glow, first scaled and then kept; a new
  // glow scales them all again. 20 and 600 lie outside the kept scales.
  for (int16_t glow : {1025, 1000}) {
    // The scales are prepared for one glow and must be prepared again before drawing with another.
    // Glow 1000 needs a byte of 26 to draw where 1025 needs only 1, so drawings left from the
    // first glow would show up as differences.
    PrepareGlowScales(sprite.data(), glow, *scales);
    for (int pass = 0; pass < 2; ++pass) {
      for (int16_t scale = 20; scale <= 600; ++scale) {
        // Page, position and bank are new for each draw, so the second pass has to blend over
        // other pixels and cannot pass by repeating the first result.
        for (uint8_t& b : page().bytes) b = static_cast<uint8_t>(gen());
        std::vector<uint8_t> expected(page().bytes.begin(), page().bytes.end());
        const auto x = static_cast<int16_t>(static_cast<int>(gen() % 400) - 40);
        const auto y = static_cast<int16_t>(static_cast<int>(gen() % 260) - 30);
        const auto bank = static_cast<int16_t>(gen() % 5);
        PlainBlend(expected.data(), sprite.data(), x, y, 32, scale, glow, bank);
        BlendGlowAtScale(*scales, x, y, scale, bank);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), page().bytes.begin()))
            << "scale " << scale << ", glow " << glow << ", pass " << pass;
      }
    }
  }
}

TEST(GlowVector, SixteenAtOnceMatchThePortableBlend) {
  std::mt19937 gen(9);
  for (int round = 0; round < 5000; ++round) {
    uint8_t pixels[16], strengths[16];
    for (int i = 0; i < 16; ++i) {
      pixels[i] = static_cast<uint8_t>(gen());
      // About a quarter of the strengths are forced to 0 to mix untouched pixels with drawn ones.
      // The + 1 lets kGlowCap itself occur.
      strengths[i] = gen() % 4 == 0 ? 0 : static_cast<uint8_t>(gen() % (kGlowCap + 1));
    }
    uint8_t expected[16];
    // Both blends work in place, so the copy has to be taken before either of them runs.
    std::copy(std::begin(pixels), std::end(pixels), expected);
    const bool landscape = gen() % 2 == 0;
    // Bank bases run from 0 to 224, so the base plus a level of 31 still fits a byte.
    const auto bankBase = static_cast<uint8_t>(32 * (gen() % 8));
    BlendSixteenPortable(expected, strengths, landscape, bankBase);
    BlendSixteen(pixels, strengths, landscape, bankBase);
    ASSERT_TRUE(std::equal(std::begin(pixels), std::end(pixels), expected)) << "round " << round;
  }
}

TEST(GlowVector, TwoRowsOfEightMatchThePortableBlend) {
  std::mt19937 gen(10);
  for (int round = 0; round < 5000; ++round) {
    uint8_t first[8], second[8], a[8], b[8];
    for (int i = 0; i < 8; ++i) {
      first[i] = static_cast<uint8_t>(gen());
      second[i] = static_cast<uint8_t>(gen());
      a[i] = gen() % 4 == 0 ? 0 : static_cast<uint8_t>(gen() % (kGlowCap + 1));
      b[i] = gen() % 4 == 0 ? 0 : static_cast<uint8_t>(gen() % (kGlowCap + 1));
    }
    uint8_t expectedFirst[8], expectedSecond[8];
    std::copy(std::begin(first), std::end(first), expectedFirst);
    std::copy(std::begin(second), std::end(second), expectedSecond);
    // Each row has its own landscape flag, so all four combinations occur and a mix-up of the two
    // would show; the bank base is shared.
    const bool firstLandscape = gen() % 2 == 0, secondLandscape = gen() % 2 == 0;
    const auto bankBase = static_cast<uint8_t>(32 * (gen() % 8));
    BlendEightPairPortable(expectedFirst, expectedSecond, a, b, firstLandscape, secondLandscape,
                           bankBase);
    BlendEightPair(first, second, a, b, firstLandscape, secondLandscape, bankBase);
    ASSERT_TRUE(std::equal(std::begin(first), std::end(first), expectedFirst) &&
                std::equal(std::begin(second), std::end(second), expectedSecond))
        << "round " << round;
  }
}

}  // namespace
