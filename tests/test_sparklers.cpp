// The sparklers: the tips' paths, the palette, the rods, the rays and sparks,
// and the part's start and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "driver/random.h"
#include "fresh_show.h"
#include "parts/parts.h"
#include "parts/sparklers_internal.h"

using namespace parts;
using namespace parts::sparklers;
using display::WorkScreen;

namespace {

struct Sparklers : FreshShow {
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
  uint64_t RunPart(int32_t endTime) {
    const uint64_t start = pc::M().retrace;
    SparklersPart(endTime);
    return pc::M().retrace - start;
  }
};

TEST(SparklerTips, RunFromTheUpperEndsToTheHandlesWithTruncatingDivision) {
  struct Case {
    int16_t step, x, y;
  };
  // Step 8: (-292 * 3) div 10 = -87 (not -88), (-292 * 2) div 10 = -58.
  for (const Case& c :
       {Case{4, 72, 41}, Case{8, 73, 42}, Case{300, 160, 100}, Case{600, 250, 160}}) {
    const SparklerTip tip = SparklerTipAt(c.step);
    EXPECT_EQ(tip.x, c.x) << c.step;
    EXPECT_EQ(tip.y, c.y) << c.step;
  }
}

TEST(SparklerPalette, OrangeToYellowSparksGreyRodsBlackElsewhere) {
  uint8_t p[768];
  BuildSparklerPalette(p);
  auto rgb = [&](int i) { return std::array<int, 3>{p[i * 3], p[i * 3 + 1], p[i * 3 + 2]}; };
  EXPECT_EQ(rgb(0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(rgb(1), (std::array<int, 3>{192, 128, 0}));
  EXPECT_EQ(rgb(64), (std::array<int, 3>{255, 254, 0}));
  EXPECT_EQ(rgb(65), (std::array<int, 3>{128, 128, 128}));
  EXPECT_EQ(rgb(68), (std::array<int, 3>{64, 64, 64}));
  for (int i = 69; i < 256; ++i) EXPECT_EQ(rgb(i), (std::array<int, 3>{0, 0, 0})) << i;
}

TEST_F(Sparklers, RodsCrossUnburntAtTheStartAndBurntAtTheEnd) {
  DrawSparklerRods(SparklerTipAt(4));
  EXPECT_EQ(display::GetPixel(158, 100), 65);  // lightest layer, painted last
  EXPECT_EQ(display::GetPixel(265, 170), 66);  // handles
  EXPECT_EQ(display::GetPixel(53, 170), 66);
  display::ClearWorkScreen();
  DrawSparklerRods(SparklerTipAt(600));
  EXPECT_EQ(display::GetPixel(160, 100), 68);
  EXPECT_EQ(display::GetPixel(265, 170), 66);
}

// The rays of a spark at 225 degrees: -0.7071 * 3 rounds to -2, * 50 to -35.
TEST_F(Sparklers, RaysRoundEachProductAndMirrorAboutTheSecondTip) {
  const Spark spark{40, 640, 40, 3};
  DrawSparkRays(spark, SparklerTip{100, 100});
  std::vector<uint8_t> drawn(WorkScreen->data(), WorkScreen->data() + 64000);
  display::ClearWorkScreen();
  display::DrawLine(98, 98, 65, 65, 40);
  display::DrawLine(222, 102, 255, 135, 40);
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), WorkScreen->data()));
}

// Against std::round on the products themselves: the quarter turns, whose
// factors are whole, and other steps of 64, the longest radii, random ones.
TEST_F(Sparklers, RaysMatchTheProductsRoundedByTheLibrary) {
  std::mt19937 gen(17);
  const auto rounded = [](int16_t r, double f) {
    return static_cast<int16_t>(std::round(static_cast<double>(r) * f));
  };
  for (int round = 0; round < 400; ++round) {
    const auto angle = static_cast<int16_t>(round < 48 ? round * 64 % 1024 : gen() % 1024);
    const auto radius = static_cast<int16_t>(round % 5 == 0 ? 32757 - gen() % 8 : gen() % 400);
    const Spark spark{static_cast<int16_t>(1 + gen() % 64), angle, radius,
                      static_cast<int16_t>(gen() % 400)};
    const SparklerTip tip{static_cast<int16_t>(gen() % 320), static_cast<int16_t>(gen() % 200)};
    display::ClearWorkScreen();
    DrawSparkRays(spark, tip);
    std::vector<uint8_t> drawn(WorkScreen->data(), WorkScreen->data() + 65536);
    const double theta = static_cast<double>(angle) / 1024.0 * 2.0 * std::numbers::pi;
    const double s = std::sin(theta), c = std::cos(theta);
    const auto outer = static_cast<int16_t>(radius + 10);
    const int16_t x1 = rounded(spark.lastRadius, s), y1 = rounded(spark.lastRadius, c);
    const int16_t x2 = rounded(outer, s), y2 = rounded(outer, c);
    const auto colour = static_cast<uint8_t>(spark.colour);
    const auto at = [](int a, int b) { return static_cast<int16_t>(a + b); };
    display::ClearWorkScreen();
    display::DrawLine(at(tip.x, x1), at(tip.y, y1), at(tip.x, x2), at(tip.y, y2), colour);
    display::DrawLine(at(320 - tip.x, -x1), at(tip.y, -y1), at(320 - tip.x, -x2), at(tip.y, -y2),
                      colour);
    ASSERT_TRUE(std::equal(drawn.begin(), drawn.end(), WorkScreen->data())) << round;
  }
}

TEST_F(Sparklers, ASparkRebornWithColourZeroDrawsBlackAndIsRebornAgain) {
  WorkScreen->bytes.fill(9);
  Spark spark{0, 0, 20, 5};
  DrawSparkRays(spark, SparklerTip{100, 100});  // straight down from the first tip
  EXPECT_EQ(display::GetPixel(100, 110), 0);
  EXPECT_EQ(display::GetPixel(220, 90), 0);  // straight up from the second

  driver::RandomSeed = 12345;
  driver::Random(15);  // radius step
  driver::Random(30);  // dimming: any value leaves colour 0 or below
  const int16_t angle = static_cast<int16_t>(driver::Random(1024));
  const int16_t radius = static_cast<int16_t>(driver::Random(50));
  const int16_t colour = static_cast<int16_t>(driver::Random(64));
  const uint32_t after = driver::RandomSeed;

  driver::RandomSeed = 12345;
  AgeSpark(spark);
  EXPECT_EQ(spark.angle, angle);
  EXPECT_EQ(spark.radius, radius);
  EXPECT_EQ(spark.lastRadius, 0);
  EXPECT_EQ(spark.colour, colour);
  EXPECT_EQ(driver::RandomSeed, after);
}

TEST_F(Sparklers, DrawsExactly150FramesWhenNothingEndsItFirst) {
  EXPECT_EQ(RunPart(832), 1u + 150u);  // the set-up wait, then one wait a frame
  EXPECT_TRUE(std::all_of(WorkScreen->data(), WorkScreen->data() + 64000,
                          [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(pc::M().dac[65 * 3], 128 >> 2);
}

TEST_F(Sparklers, EndsAtTheEndTimeBeforeTheFirstFrame) { EXPECT_EQ(RunPart(0), 1u); }

TEST_F(Sparklers, EscLetsItsFrameFinish) {
  // Frame k starts after retrace k; Esc due at retrace 5 is read by frame 5,
  // which still waits for retrace 6.
  backend.script = {{5, pc::kKeyEsc}};
  EXPECT_EQ(RunPart(832), 6u);
}

}  // namespace
