// The fireworks: the palette and sine tables, the trail fade, bursts and their
// sound, the sparkles' clipping, the launches and the star sign.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "display/graphics.h"
#include "driver/random.h"
#include "fresh_show.h"
#include "part_helpers.h"
#include "parts/fireworks_internal.h"
#include "parts/parts.h"
#include "sound_ready.h"

using namespace parts::fireworks;

namespace {

// Positions count sixteenths of a pixel, so this is column 160, row 100. It has no speed, and a
// fuse of 0 keeps it from bursting.
constexpr Particle kBall{2560, 1600, 0, 0, 64, 64, 0};  // well inside the field

// Two rows of 320 bytes.
bool RowsZeroAndOneBlack(const uint8_t* page) {
  return std::all_of(page, page + 640, [](uint8_t b) { return b == 0; });
}

}  // namespace

TEST(FireworksTables, RedRampRisesWithTheSquareRoot) {
  uint8_t palette[768];
  BuildFireworkPalette(palette);
  // The values fit 8 * sqrt(32 * i), rounded: entry 2 gives exactly 64, and entry 4 gives 90.5,
  // stored as 91.
  const uint8_t reds[] = {0, 45, 64, 78, 91, 101};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(palette[i * 3], reds[i]) << i;
  EXPECT_EQ(palette[29 * 3], 244);
  EXPECT_EQ(palette[30 * 3], 248);
  EXPECT_EQ(palette[31 * 3], 252);
  // A ramp is 32 colours of three bytes, 96 in all. Each starts with black, which the trail fade
  // relies on as its resting colour.
  for (int ramp = 0; ramp < 8; ++ramp) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(palette[ramp * 96 + c], 0) << ramp;
  }
  const uint8_t* gold = palette + (5 * 32 + 31) * 3;
  EXPECT_EQ(gold[0], 248);
  EXPECT_EQ(gold[1], 248);
  EXPECT_EQ(gold[2], 93);
  const uint8_t* yellow = palette + (7 * 32 + 31) * 3;
  EXPECT_EQ(yellow[2], 0);
}

TEST(FireworksTables, SineOfAmplitude256AndTruncatingScale) {
  SineTable sine;
  BuildSineTable(sine);
  // 1024 steps make a full circle, so 256 is a quarter turn and 768 three quarters.
  EXPECT_EQ(sine[0], 0);
  EXPECT_EQ(sine[128], 181);
  EXPECT_EQ(sine[256], 256);
  EXPECT_EQ(sine[512], 0);
  EXPECT_EQ(sine[768], -256);
  EXPECT_EQ(sine[614], -150);
  // 30 * -150 / 256 is -17.58, cut toward zero.
  EXPECT_EQ(Scale(30, -150), -17);  // an arithmetic shift would give -18
  EXPECT_EQ(Scale(30, 150), 17);
  EXPECT_EQ(Scale(0, -256), 0);
}

TEST(FireworksFade, LowFiveBitsStepDownAndStopAtTheRampsBlack) {
  // This test has no fixture, so it creates the pages before touching WorkScreen and releases them
  // at the end.
  display::CreateFramePages();
  // The upper three bits choose the ramp and must survive: 0x5F is ramp 2, level 31, and becomes
  // level 30, while 32 is the black of ramp 1 and stays.
  const std::pair<uint8_t, uint8_t> cases[] = {{0, 0},   {1, 0},       {31, 30},     {32, 32},
                                               {33, 32}, {0xE0, 0xE0}, {0xFF, 0xFE}, {0x5F, 0x5E}};
  // The cases fill bytes 63990 to 63997, close to the end of the visible 64000, so a fade that
  // stops early is noticed.
  for (size_t i = 0; i < std::size(cases); ++i) (*display::WorkScreen)[63990 + i] = cases[i].first;
  std::memset(display::WorkScreen->data() + 64000, 0xFF, 65536 - 64000);
  FadeTrails();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ((*display::WorkScreen)[63990 + i], cases[i].second) << int{cases[i].first};
  }
  EXPECT_EQ((*display::WorkScreen)[64000], 0xFF);  // the hidden bytes are left alone
  display::ReleaseFramePages();
}

struct FireworksTest : FreshShow {
  Show show;
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
    ReadyBurstSample();
    StartShow(show);
  }
  int UsedSlots() const {
    // A spread of 0 marks a free slot.
    return static_cast<int>(std::count_if(show.pool.begin(), show.pool.end(),
                                          [](const Particle& p) { return p.spread != 0; }));
  }
};

TEST_F(FireworksTest, FullPoolBurstSoundsAndPutsItsFirstSparkInTheRocketsSlot) {
  // With every slot taken, the burst can only reuse the one its rocket gives up.
  show.pool.fill(kBall);
  show.pool[5] = {2560, 1600, 0, 0, 96, 16, 1};  // a rocket on its last update
  driver::RandomSeed = 4242;
  UpdateParticles(show);

  EXPECT_EQ(show.bursts, 1u);
  // Slots 0-5 drew 11 sparkles of three draws each before the burst drew its speed.
  driver::RandomSeed = SeedAfterDraws(4242, 6 * 33);
  const int16_t speed = static_cast<int16_t>(driver::Random(20) + 30);
  const Particle& spark = show.pool[5];
  EXPECT_EQ(spark.x, 2560);
  EXPECT_EQ(spark.y, 1600);
  EXPECT_EQ(spark.vx, 0);  // direction 0
  // Direction 0 has cosine 256, so the speed comes through whole; the 20 is the upward push each
  // spark gets.
  EXPECT_EQ(spark.vy, speed - 20);
  EXPECT_EQ(spark.rampBase, 96);
  EXPECT_EQ(spark.spread, 64);
  EXPECT_EQ(spark.fuse, 0);
  for (int k = 0; k < kSlotCount; ++k) {
    if (k != 5) {
      EXPECT_EQ(show.pool[k].rampBase, 64) << k;  // the other nine sparks were dropped
    }
  }
}

TEST_F(FireworksTest, BurstSparksFlyInTenDirectionsTruncatedTowardZero) {
  // Moves first and bursts afterwards, so the sparks start at 1600 + 3 and 800 - 10. They take
  // over the rocket's position but not its velocity.
  show.pool[0] = {1600, 800, 3, -10, 32, 16, 1};
  driver::RandomSeed = 5;
  UpdateParticles(show);
  ASSERT_EQ(show.bursts, 1u);

  driver::RandomSeed = SeedAfterDraws(5, 33);
  const int32_t speed = driver::Random(20) + 30;
  // Tenths of the 1024-step circle, cut to whole steps: 3 * 102.4 = 307.2 gives 307.
  const int directions[kSparksPerBurst] = {0, 102, 204, 307, 409, 512, 614, 716, 819, 921};
  for (int j = 0; j < kSparksPerBurst; ++j) {
    SCOPED_TRACE(j);
    const int32_t s = show.sine[directions[j]];
    // The cosine is the sine a quarter turn ahead. The remainder wraps it: 921 + 256 = 1177 reads
    // entry 153.
    const int32_t c = show.sine[(directions[j] + 256) % 1024];
    // Truncation toward zero, written on magnitudes.
    const int32_t vx = s < 0 ? -(speed * -s / 256) : speed * s / 256;
    const int32_t vy = (c < 0 ? -(speed * -c / 256) : speed * c / 256) - 20;
    // Slot 0 holds spark 0 unmoved; sparks 1-9 went above it and moved in this pass.
    const Particle& p = show.pool[j];
    EXPECT_EQ(p.vx, vx);
    // The pull of 1 is added after the move, so a spark's first step still uses the unchanged vy.
    // Spark 0 sits in the slot already being handled and waits for the next pass.
    EXPECT_EQ(p.vy, j == 0 ? vy : vy + 1);
    EXPECT_EQ(p.x, j == 0 ? 1603 : 1603 + vx);
    EXPECT_EQ(p.y, j == 0 ? 790 : 790 + vy);
  }
  EXPECT_EQ(UsedSlots(), 10);
}

TEST_F(FireworksTest, RocketLeavingOnItsLastUpdateStillBursts) {
  // The field ends at 320 * 16 = 5120; this step of 5 crosses it while the fuse runs out.
  show.pool[0] = {5119, 800, 5, 0, 0, 16, 1};
  UpdateParticles(show);
  EXPECT_EQ(show.bursts, 1u);
  EXPECT_EQ(show.pool[0].spread, 64);
  EXPECT_EQ(show.pool[0].x, 5124);  // outside the field
}

TEST_F(FireworksTest, RocketLeavingBeforeItsLastUpdateVanishesSilently) {
  // The same path with fuse left: leaving the field frees the slot without a burst.
  show.pool[0] = {5119, 800, 5, 0, 0, 16, 30};
  UpdateParticles(show);
  EXPECT_EQ(show.bursts, 0u);
  EXPECT_EQ(UsedSlots(), 0);
}

TEST_F(FireworksTest, SparklesTouchingTheClipEdgeAreNotDrawnAtAll) {
  struct Case {
    int16_t px, py;
    bool drawn;
  };
  // The outermost centres that are drawn are columns 2 and 318 and rows 2 and 198.
  const Case cases[] = {{1, 100, false},   {2, 100, true},    {318, 100, true},
                        {319, 100, false}, {100, 1, false},   {100, 2, true},
                        {100, 198, true},  {100, 199, false}, {-1, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    // The page must be empty, since the count below covers all of it.
    display::ClearWorkScreen();
    StartShow(show);
    // A spread of 1 puts every sparkle exactly on the particle's pixel.
    show.pool[0] = {
        static_cast<int16_t>(c.px * 16), static_cast<int16_t>(c.py * 16), 0, 0, 0, 1, 0};
    UpdateParticles(show);
    const auto& page = display::WorkScreen->bytes;
    const long lit = std::count_if(page.begin(), page.end(), [](uint8_t b) { return b != 0; });
    // The sparkles all land on one spot, so together they light just a centre and four arms.
    EXPECT_EQ(lit, c.drawn ? 5 : 0);
    if (c.drawn) {
      EXPECT_GE(display::GetPixel(c.px, c.py), 16);
    }
  }
}

TEST_F(FireworksTest, SparkleArmsTakeHalfTheIntensityRoundedUp) {
  // Ramp 2 at level 31. Half of 31 rounded up is 16, so the arms get 64 + 16 = 80; rounding down
  // would give 79.
  DrawSparkle(10, 10, 64 + 31);
  EXPECT_EQ(display::GetPixel(10, 10), 95);
  EXPECT_EQ(display::GetPixel(11, 10), 95 - 15);
  EXPECT_EQ(display::GetPixel(9, 10), 80);
  EXPECT_EQ(display::GetPixel(10, 11), 80);
  EXPECT_EQ(display::GetPixel(10, 9), 80);
}

TEST_F(FireworksTest, LaunchesEverySixteenFramesIntoTheLowestFreeSlot) {
  driver::RandomSeed = 0x80000000u;  // the next seed, 80000001h, launches from column 160
  StepAndShowFrame(show);
  ASSERT_EQ(UsedSlots(), 1);
  const Particle& p = show.pool[0];
  EXPECT_EQ(p.x, 160 * 16);
  EXPECT_EQ(p.y, 3184);  // row 199, first moved in the next frame
  EXPECT_EQ(p.vy, -70);
  // Frames 1 to 15 launch nothing; the second launch comes with frame 16, while the first rocket
  // is still in its slot.
  for (int f = 1; f < 16; ++f) StepAndShowFrame(show);
  EXPECT_EQ(UsedSlots(), 1);
  StepAndShowFrame(show);
  EXPECT_EQ(UsedSlots(), 2);

  show.pool.fill(kBall);
  const uint32_t seed = driver::RandomSeed;
  LaunchParticle(show);  // no free slot: nothing, not even a draw
  // An unchanged seed shows that the free slot is looked for before any random draw.
  EXPECT_EQ(driver::RandomSeed, seed);
}

TEST_F(FireworksTest, StarSignNeverDrawsColour255AndUsesEveryRamp) {
  std::set<int> ramps;
  for (int n = 0; n < 100; ++n) {
    DrawStarSign();
    for (uint8_t b : display::WorkScreen->bytes) {
      ASSERT_NE(b, 255);
      // The upper three bits are the ramp number; a black background byte counts as ramp 0.
      ramps.insert(b >> 5);
    }
  }
  EXPECT_EQ(ramps.size(), 8u);
}

TEST_F(FireworksTest, RowsZeroAndOneAreBlackAfterEveryFrame) {
  // Centred on row 1 with a wide spread, so its sparkles crowd the rows that must stay black.
  show.pool[0] = {1600, 16, 0, 0, 192, 176, 0};  // a big ball at the top edge
  for (int f = 0; f < 400; ++f) {
    StepAndShowFrame(show);
    ASSERT_TRUE(RowsZeroAndOneBlack(display::WorkScreen->data())) << f;
    ASSERT_TRUE(RowsZeroAndOneBlack(pc::M().videoMemory.data())) << f;
  }
  EXPECT_GT(show.bursts, 0u);
  // One retrace per frame, and none used by the set-up.
  EXPECT_EQ(pc::M().retrace, 400u);
}

TEST_F(FireworksTest, PartShowsItsFramesFadedAndLoadsThePalette) {
  pc::PushKey(pc::kKeyEsc);  // read in the first frame, which still completes
  parts::FireworksPart(100000);
  EXPECT_EQ(pc::M().retrace, 2u);  // the start's wait and the frame's
  // The DAC holds six bits per colour, so 45 is loaded as 11.
  EXPECT_EQ(pc::M().dac[3], 45 >> 2);
  EXPECT_EQ(std::memcmp(pc::M().videoMemory.data(), display::WorkScreen->data(), 64000), 0);
  EXPECT_EQ(std::memcmp(display::ShadowScreen->data(), display::WorkScreen->data(), 64000), 0);
  EXPECT_TRUE(RowsZeroAndOneBlack(pc::M().videoMemory.data()));
  const auto& page = display::WorkScreen->bytes;
  // Eleven sparkles of five pixels light at most 55, so a single particle could not pass this
  // bound.
  EXPECT_GT(std::count_if(page.begin(), page.begin() + 64000, [](uint8_t b) { return b != 0; }),
            200);
}
