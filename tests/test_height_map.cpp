// The snowman's height map: the domes, the grain, the smoothing over the ring
// and the whole build.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "driver/random.h"
#include "parts/height_map.h"

namespace {

using Map = std::vector<uint8_t>;

Map Filled(uint8_t value) { return Map(65536, value); }
uint8_t At(const Map& m, int x, int y) { return m[static_cast<uint16_t>(y * 320 + x)]; }

TEST(RaiseDome, TheNoseCentreIsHeldAt255) {
  Map m = Filled(0);
  parts::height_map::RaiseDome(m.data(), 160, 40, 6, 256);
  EXPECT_EQ(At(m, 160, 40), 255);
  // sqrt(36 - 1) / 6 * 256 = 252.39...
  EXPECT_EQ(At(m, 161, 40), 252);
}

TEST(RaiseDome, CellsOnTheCircleKeepTheirHeightAndLowerDomeCellsLoseToHigherGround) {
  Map m = Filled(7);
  m[100 * 320 + 97] = 150;
  m[102 * 320 + 104] = 150;
  parts::height_map::RaiseDome(m.data(), 100, 100, 5, 200);
  EXPECT_EQ(At(m, 100, 100), 200);
  EXPECT_EQ(At(m, 103, 104), 7);  // 9 + 16 = 25
  EXPECT_EQ(At(m, 100, 95), 7);
  EXPECT_EQ(At(m, 105, 100), 7);
  EXPECT_EQ(At(m, 104, 104), 7);    // outside
  EXPECT_EQ(At(m, 103, 103), 106);  // sqrt(7) / 5 * 200 = 105.83
  EXPECT_EQ(At(m, 97, 100), 160);   // sqrt(16) / 5 * 200 = 160 > 150
  EXPECT_EQ(At(m, 104, 102), 150);  // sqrt(5) / 5 * 200 = 89.44 < 150
  EXPECT_EQ(At(m, 104, 103), 7);    // 16 + 9 = 25
}

TEST(RaiseDome, OnlyTheSquareAroundTheCentreIsTouched) {
  Map m = Filled(0);
  parts::height_map::RaiseDome(m.data(), 160, 140, 50, 150);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (std::abs(x - 160) >= 50 || std::abs(y - 140) >= 50) {
        ASSERT_EQ(At(m, x, y), 0);
      }
    }
  }
  EXPECT_EQ(std::count(m.begin() + 64000, m.end(), 0), 1536);
}

TEST(AddGrain, AddsOneDrawPerHeightInAscendingOrderAndClampsAt255) {
  Map m = Filled(245);
  driver::RandomSeed = 99;
  parts::height_map::AddGrain(m.data());
  const uint32_t after = driver::RandomSeed;
  driver::RandomSeed = 99;
  int clamped = 0;
  for (uint32_t i = 0; i < 65536; ++i) {
    const int expected = 245 + driver::Random(16);
    clamped += expected > 255;
    ASSERT_EQ(m[i], std::min(expected, 255)) << i;
  }
  EXPECT_GT(clamped, 0);
  EXPECT_EQ(driver::RandomSeed, after);
}

TEST(SmoothHeightMap, IndexZeroReadsTheOldEndOfTheRingAndTheEndReadsTheNewStart) {
  Map m = Filled(0);
  m[65535] = 100;
  parts::height_map::SmoothHeightMap(m.data());
  EXPECT_EQ(m[0], 20);    // left neighbour 65535, not yet replaced
  EXPECT_EQ(m[1], 4);     // left neighbour 0, already replaced
  EXPECT_EQ(m[319], 20);  // upper neighbour 65535, not yet replaced
  EXPECT_EQ(m[320], 8);   // upper neighbour 0 and left 319, both replaced
  EXPECT_EQ(m[65215], 20);
  EXPECT_EQ(m[65534], 20);
  // 65215 (new 20) + 65534 (new 20) + 100 + 0 (new 20) + 319 (new 20)
  EXPECT_EQ(m[65535], 36);
}

TEST(SmoothHeightMap, IndexZeroReadsIts65216UpperNeighbourBeforeItIsReplaced) {
  Map m = Filled(0);
  m[65216] = 100;
  parts::height_map::SmoothHeightMap(m.data());
  EXPECT_EQ(m[0], 20);
  // 64896 (new 20) + 65215 (new 20) + 100 + 65217 (old 0) + 0 (new 20)
  EXPECT_EQ(m[64896], 20);
  EXPECT_EQ(m[65216], 32);
}

TEST(SmoothHeightMap, AFlatRingStaysFlat) {
  Map m = Filled(255);
  parts::height_map::SmoothHeightMap(m.data());
  EXPECT_EQ(std::count(m.begin(), m.end(), 255), 65536);
}

TEST(BuildHeightMap, DrawsTwoValuesPerHeightAndRaisesTheSnowmanOverRoughSnow) {
  Map m = Filled(0);
  driver::RandomSeed = 0;
  parts::height_map::BuildHeightMap(m.data());
  uint32_t seed = 0;
  for (int i = 0; i < 2 * 65536; ++i) seed = seed * 134775813u + 1u;
  EXPECT_EQ(driver::RandomSeed, seed);
  EXPECT_GT(At(m, 160, 40), 240);                               // the nose
  EXPECT_GT(At(m, 160, 140), 140);                              // the bottom ball's top
  for (int x : {5, 100, 300}) EXPECT_LT(At(m, x, 5), 64) << x;  // snow: noise and grain
  Map again = Filled(0);
  driver::RandomSeed = 0;
  parts::height_map::BuildHeightMap(again.data());
  EXPECT_EQ(m, again);
}

}  // namespace
