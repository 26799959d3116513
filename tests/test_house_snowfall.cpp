// The snowfall over the house: the wind tables, the flakes' wrap and steering,
// the seeds and the first frame.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/graphics.h"
#include "driver/random.h"
#include "fresh_show.h"
#include "part_helpers.h"
#include "parts/house_snowfall_internal.h"
#include "parts/parts.h"

using namespace parts::house_snowfall;

namespace {

// Both ends of a range count as inside, and an empty list holds nothing.
bool InRanges(int i, std::initializer_list<std::pair<int, int>> ranges) {
  for (auto [first, last] : ranges) {
    if (first <= i && i <= last) return true;
  }
  return false;
}

// The driver's picture buffer as the timeline loads it: palette, then pixels in colours 0-31.
std::vector<uint8_t> HousePicture() {
  // The palette and the pixels fill 768 + 64000 bytes; the rest of the buffer stays zero.
  std::vector<uint8_t> picture(65536);
  for (int i = 0; i < 768; ++i) picture[i] = static_cast<uint8_t>(255 - i % 256);
  // The mask keeps picture colours below 32, apart from the flakes' 32 to 63, so a flake can't be
  // mistaken for background. The row term shifts the pattern from line to line.
  for (int i = 0; i < 64000; ++i) picture[768 + i] = static_cast<uint8_t>((i / 7 + i / 320) & 31);
  return picture;
}

// Positions count sixteenths of a pixel: 2560 / 16 = 160 and 1600 / 16 = 100, the middle of the
// screen. The list has the full kFlakeCount, as the functions under test get a bare pointer
// without a length.
std::vector<Flake> StillFlakes() {
  return std::vector<Flake>(kFlakeCount, Flake{2560, 1600, 0, 0});
}

}  // namespace

TEST(HouseSnowfallTables, PeaksOfTheTablesAreWhereThePeriodOf255PutsThem) {
  WindTables t;
  BuildWindTables(t);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.sine[i] == 256, InRanges(i, {{61, 67}}));
    // The trough of a sine with period 255 lies at 191.25, and rounding spreads its 0 over entries
    // 188 to 194. A period of 256 would centre it on 192.
    EXPECT_EQ(t.sine[i] == 0, InRanges(i, {{188, 194}}));
    // The cosine's crest straddles the table's ends, so it takes two ranges.
    EXPECT_EQ(t.cosine[i] == 256, InRanges(i, {{0, 3}, {252, 255}}));
    EXPECT_EQ(t.cosine[i] == 0, InRanges(i, {{124, 131}}));
  }
  EXPECT_EQ(t.sine[0], 128);
  EXPECT_EQ(t.sine[255], 128);      // the period closes on entry 255
  EXPECT_EQ(t.sine[32], 128 + 91);  // 128 sin(64 pi / 255) = 90.79
}

TEST(HouseSnowfallMove, FlakesWrapAtTheOppositeEdge) {
  std::vector<Flake> flakes = StillFlakes();
  // The screen is 320 * 16 = 5120 by 200 * 16 = 3200 units. Here 5119 + 5 - 5120 = 4 and 0 - 3 +
  // 3200 = 3197.
  flakes[0] = {5119, 0, 5, -3};
  // These are the greatest speeds the steering can sustain. At 168 the kept 147 plus a push of 21
  // gives 168 again; downward the extra 1 makes it 154 + 21 + 1 = 176, and upward -140 - 21 + 1 =
  // -160.
  flakes[1] = {0, 3199, -168, 176};
  flakes[2] = {100, 200, 168, -160};
  MoveFlakes(flakes.data());
  EXPECT_EQ(flakes[0].x, 4);
  EXPECT_EQ(flakes[0].y, 3197);
  EXPECT_EQ(flakes[1].x, 4952);
  EXPECT_EQ(flakes[1].y, 175);
  EXPECT_EQ(flakes[2].x, 268);
  EXPECT_EQ(flakes[2].y, 40);
}

TEST(HouseSnowfallSteer, SevenEighthsTruncateTowardZero) {
  // -9 * 7 / 8 is -7.875 and must become -7; an arithmetic shift would round down to -8 and make
  // flakes drift toward negative speeds.
  const std::pair<int16_t, int16_t> cases[] = {{-1, 0}, {-9, -7}, {9, 7}, {-168, -147}, {176, 154}};
  for (auto [v, kept] : cases) EXPECT_EQ(KeepSeven8ths(v), kept) << v;
}

TEST(HouseSnowfallSteer, FirstFiftyFramesDrawARandomDirectionAfterTheWindDraw) {
  WindTables t;
  BuildWindTables(t);
  std::vector<Flake> flakes = StillFlakes();
  flakes[0] = {0, 0, -9, -1};
  SteerFlakes(flakes.data(), t, WindPhase{0, 0});
  // Each flake takes two draws in this phase: the wind's Random(160) is still drawn, though its
  // result is then replaced by Random(255).
  EXPECT_EQ(driver::RandomSeed, SeedAfterDraws(0, 2 * kFlakeCount));

  // Flake 0 took the second draw: Random(160) first, then Random(255).
  driver::RandomSeed = 0;
  // The first draw is thrown away to bring the generator to the one that sets flake 0's direction.
  driver::Random(160);
  const uint16_t theta = driver::Random(255);
  // Seven eighths of -9 is -7. In the line below, seven eighths of -1 is 0, and the final 1 is the
  // steady downward pull.
  EXPECT_EQ(flakes[0].vx, (t.sine[theta] - 128) / 6 - 7);
  EXPECT_EQ(flakes[0].vy, (t.cosine[theta] - 128) / 6 + 0 + 1);

  SteerFlakes(flakes.data(), t, WindPhase{-49, 98});  // the 50th frame: still random
  EXPECT_EQ(driver::RandomSeed, SeedAfterDraws(0, 4 * kFlakeCount));
}

TEST(HouseSnowfallSteer, AfterFiftyFramesTheWindFieldSteers) {
  WindTables t;
  BuildWindTables(t);
  std::vector<Flake> flakes = StillFlakes();
  // Cell p = 3000 / 64 = 46, q = 1000 / 64 = 15; u = -3 gives a = 32766, w = 300 gives b = 150.
  flakes[0] = {3000, 1000, 40, -40};
  driver::RandomSeed = 77;
  SteerFlakes(flakes.data(), t, WindPhase{-3, 300});
  // Once w has reached 100 the random direction is no longer drawn, which leaves one draw per
  // flake.
  EXPECT_EQ(driver::RandomSeed, SeedAfterDraws(77, kFlakeCount));

  driver::RandomSeed = 77;
  // 15 + 32766 = 32781, which is 13 modulo 256, so s1 is sine entry 13.
  const int s1 = t.sine[(15 + 32766) % 256];
  const int c1 = t.cosine[(15 + t.sine[150]) % 256];
  const int theta = (t.sine[(46 + s1) % 256] + c1 + driver::Random(160)) % 256;
  // Seven eighths of 40 is 35, and of -40 it is -35; the vertical speed again gets 1 on top.
  EXPECT_EQ(flakes[0].vx, (t.sine[theta] - 128) / 6 + 35);
  EXPECT_EQ(flakes[0].vy, (t.cosine[theta] - 128) / 6 - 35 + 1);
}

// The steering flake after flake with its draws in line, as it reads.
void PlainSteer(std::vector<Flake>& flakes, const WindTables& t, WindPhase phase) {
  // Halving happens on the unsigned value: -3 reads as 65533 and gives 32766.
  const uint16_t a = static_cast<uint16_t>(phase.u) >> 1;
  const uint16_t b = static_cast<uint16_t>(phase.w) >> 1;
  const int16_t s2 = t.sine[b & 255];
  for (Flake& f : flakes) {
    // A wind cell is 64 units, or 4 pixels, wide. The division truncates toward zero, so -63 falls
    // in cell 0, where a shift would give -1.
    const auto p = static_cast<int16_t>(f.x / 64), q = static_cast<int16_t>(f.y / 64);
    const int16_t s1 = t.sine[(q + a) & 255];
    const int16_t c1 = t.cosine[(q + s2) & 255];
    // The mask keeps the index within 0 to 255 even for a negative cell. The draw stands before
    // the phase test because both phases consume it.
    uint16_t theta = (t.sine[(p + s1) & 255] + c1 + driver::Random(160)) & 255;
    // The direction is replaced, not skipped, so the order of draws is Random(160), then
    // Random(255), for one flake after another.
    if (phase.w < 100) theta = driver::Random(255);
    f.vx = static_cast<int16_t>((t.sine[theta] - 128) / 6 + KeepSeven8ths(f.vx));
    f.vy = static_cast<int16_t>((t.cosine[theta] - 128) / 6 + KeepSeven8ths(f.vy) + 1);
  }
}

TEST(HouseSnowfallSteer, MatchesThePlainSteeringOnRandomFlakesInBothPhases) {
  WindTables t;
  BuildWindTables(t);
  std::mt19937 gen(9);
  // The phases sit on both sides of the switch at w = 100, with 98 as the last random one, and end
  // with the 16-bit extremes of u and w.
  for (const WindPhase phase : {WindPhase{0, 0}, WindPhase{-49, 98}, WindPhase{-50, 100},
                                WindPhase{-3, 300}, WindPhase{-32768, 32767}}) {
    std::vector<Flake> flakes(kFlakeCount);
    for (Flake& f : flakes) {
      // Full 16-bit values put flakes off the screen and at negative positions too, where rounding
      // and masking matter most.
      f = {static_cast<int16_t>(gen()), static_cast<int16_t>(gen()), static_cast<int16_t>(gen()),
           static_cast<int16_t>(gen())};
    }
    std::vector<Flake> expected = flakes;
    driver::RandomSeed = 1234;
    PlainSteer(expected, t, phase);
    const uint32_t after = driver::RandomSeed;
    driver::RandomSeed = 1234;
    SteerFlakes(flakes.data(), t, phase);
    EXPECT_EQ(driver::RandomSeed, after);
    for (int i = 0; i < kFlakeCount; ++i) {
      // Velocities are all that is compared, since the plain form writes nothing else.
      ASSERT_TRUE(flakes[i].vx == expected[i].vx && flakes[i].vy == expected[i].vy) << i;
    }
  }
}

TEST(HouseSnowfallSteer, ExtremeDirectionsAddTwentyOneEitherWay) {
  WindTables t;
  BuildWindTables(t);
  // The sine reaches 256 and 0, so the push is 128 / 6 = 21 or -128 / 6 = -21, both cut toward
  // zero.
  EXPECT_EQ((t.sine[64] - 128) / 6, 21);
  EXPECT_EQ((t.sine[190] - 128) / 6, -21);
}

struct HouseSnowfallPartTest : FreshShow {
  std::vector<uint8_t> picture = HousePicture();
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
};

TEST_F(HouseSnowfallPartTest, StartLoadsThePaletteAndReseedsWithoutTouchingTheScreen) {
  driver::RandomSeed = 12345;
  // The fill of 7 is a marker that would be lost if the part drew or cleared before its first
  // test.
  std::memset(display::WorkScreen->data(), 7, 65536);
  parts::HouseSnowfallPart(0, picture.data());  // ends at its first test
  EXPECT_EQ(driver::RandomSeed, kSnowSeed);
  EXPECT_EQ((*display::WorkScreen)[100], 7);
  const auto& dac = pc::M().dac;
  // The DAC holds 6 bits per component, so palette bytes are shifted right by 2; 96 bytes cover
  // the picture's 32 colours.
  for (int i = 0; i < 96; ++i) EXPECT_EQ(dac[i], picture[i] >> 2) << i;
  for (int i = 0; i < 32; ++i) {
    // Colours 32 to 63 form a grey ramp for the flakes, each with its own number as its level, up
    // to the DAC's maximum of 63.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(dac[(32 + i) * 3 + c], 32 + i);
  }
  for (int i = 64 * 3; i < 768; ++i) EXPECT_EQ(dac[i], 0) << i;
}

TEST_F(HouseSnowfallPartTest, FirstFrameShowsThePictureWithTheScatteredFlakes) {
  pc::PushKey(pc::kKeyEsc);  // read in the first frame: one frame runs
  // A foreign seed shows that the part's result doesn't depend on the one it is started with.
  driver::RandomSeed = 999;
  parts::HouseSnowfallPart(1000, picture.data());

  std::vector<Flake> flakes(kFlakeCount);
  ScatterFlakes(flakes.data());
  std::vector<uint8_t> expected(picture.begin() + 768, picture.begin() + 768 + 64000);
  for (int i = 0; i < kFlakeCount; ++i) {
    // Dividing by 16 turns units into pixels. Flakes are drawn in ascending order, so the last one
    // on a shared pixel keeps its colour.
    expected[(flakes[i].y / 16) * 320 + flakes[i].x / 16] = static_cast<uint8_t>(32 + (i & 31));
  }
  EXPECT_EQ(std::memcmp(pc::M().videoMemory.data(), expected.data(), 64000), 0);
  EXPECT_EQ(driver::RandomSeed, SeedAfterDraws(kSnowSeed, 2 * kFlakeCount));
  // The finished frame stands in video memory while the work screen must be left all zero for the
  // next one.
  for (uint8_t b : display::WorkScreen->bytes) ASSERT_EQ(b, 0);
  EXPECT_EQ(pc::M().retrace, 1u);
}

// The frame's one pass over the flakes against its steps one after another,
// on random flakes (overlapping pixels among them) in both phases.
TEST_F(HouseSnowfallPartTest, OneFrameEqualsPictureDrawMoveAndSteerInTurn) {
  WindTables t;
  BuildWindTables(t);
  std::mt19937 gen(5);
  for (const WindPhase start : {WindPhase{0, 0}, WindPhase{-3, 300}}) {
    std::vector<Flake> flakes(kFlakeCount);
    for (Flake& f : flakes) {
      // An x below 400 squeezes the flakes into columns 0 to 24, which makes shared pixels likely
      // and lets a wrong drawing order show.
      f = {static_cast<int16_t>(gen() % 400), static_cast<int16_t>(gen()),
           static_cast<int16_t>(gen()), static_cast<int16_t>(gen())};
    }
    std::vector<Flake> expected = flakes;
    driver::RandomSeed = 4321;
    display::WorkScreen->bytes.fill(0);
    std::memcpy(display::WorkScreen->data(), picture.data() + kPaletteBytes, 64000);
    // The order counts: flakes are drawn where they stood, then moved by their old speed, and
    // steered by the wind cell of their new position.
    DrawFlakes(expected.data());
    MoveFlakes(expected.data());
    SteerFlakes(expected.data(), t, start);
    const uint32_t seedAfter = driver::RandomSeed;
    const display::Page page = *display::WorkScreen;

    // The reference frame is wiped so that a pixel the combined pass fails to write can't match by
    // accident.
    display::WorkScreen->bytes.fill(0);
    driver::RandomSeed = 4321;
    WindPhase phase = start;
    DrawAndBlowSnow(picture.data(), flakes.data(), t, phase);
    EXPECT_EQ(driver::RandomSeed, seedAfter);
    EXPECT_TRUE(display::WorkScreen->bytes == page.bytes);
    for (int i = 0; i < kFlakeCount; ++i) {
      ASSERT_TRUE(std::memcmp(&flakes[i], &expected[i], sizeof(Flake)) == 0) << i;
    }
    // The phase is advanced in place once per frame. With w rising by 2 from 0 it reaches 100
    // after 50 frames, which ends the random phase.
    EXPECT_EQ(phase.u, start.u - 1);
    EXPECT_EQ(phase.w, start.w + 2);
  }
}
