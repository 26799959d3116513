// The snowman's height map: the domes, the grain, the smoothing over the ring
// and the whole build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "driver/random.h"
#include "parts/height_map.h"

namespace {

using Map = std::vector<uint8_t>;

// The map has 65536 cells, one for each value of a 16-bit index, so an index cast to uint16_t
// stays in range.
Map Filled(uint8_t value) { return Map(65536, value); }
// Rows are 320 cells wide and the cast closes the map into a ring: x = 256 in row 204 gives 65280
// + 256 = 65536, which is cell 0.
uint8_t At(const Map& m, int x, int y) { return m[static_cast<uint16_t>(y * 320 + x)]; }

Map RandomMap(std::mt19937& gen) {
  Map m(65536);
  for (uint8_t& v : m) v = static_cast<uint8_t>(gen());
  return m;
}

// The plain forms, cell after cell.
void PlainDome(Map& map, int16_t x, int16_t y, int16_t r, int16_t h) {
  const int32_t r2 = int32_t{r} * r;
  // A negative radius runs neither loop and leaves the map alone. Radius 0 visits just the centre,
  // where d2 < r2 fails, so the division by r is not reached.
  for (int32_t a = -r; a <= r; ++a) {
    for (int32_t b = -r; b <= r; ++b) {
      // The uint16_t casts wrap rows and columns outside the screen instead of clipping them. Row
      // -1 becomes 65535, and 65535 * 320 keeps 65216 in its low 16 bits, one row before the
      // ring's end.
      const auto cell =
          static_cast<uint16_t>(static_cast<uint16_t>(y + b) * 320u + static_cast<uint16_t>(x + a));
      const int32_t d2 = a * a + b * b;
      int32_t e = 0;
      if (d2 < r2) e = static_cast<int32_t>(std::round(std::sqrt(double(r2 - d2)) / r * h));
      // Ground already higher than the dome wins. The clamp must come before the cast, since
      // heights up to 299 are tried and 256 would be stored as 0.
      map[cell] = static_cast<uint8_t>(std::min<int32_t>(std::max<int32_t>(map[cell], e), 255));
    }
  }
}

void PlainSmooth(Map& map) {
  // The counter is wider than the index because a uint16_t would wrap to 0 before reaching 65536
  // and the loop would not end.
  for (uint32_t n = 0; n < 65536; ++n) {
    const auto i = static_cast<uint16_t>(n);
    // The smoothing works in place, so in mid-ring the upper and left neighbours are already new
    // while the right and lower ones are still old. Visiting the cells in another order would give
    // other heights.
    const uint32_t sum = map[static_cast<uint16_t>(i - 320)] + map[static_cast<uint16_t>(i - 1)] +
                         map[i] + map[static_cast<uint16_t>(i + 1)] +
                         map[static_cast<uint16_t>(i + 320)];
    map[i] = static_cast<uint8_t>(sum / 5);
  }
}

TEST(RaiseDome, MatchesThePlainFormAtRandomPlacesAcrossTheRingsEnd) {
  std::mt19937 gen(7);
  for (int round = 0; round < 40; ++round) {
    Map m = RandomMap(gen);
    Map expected = m;
    // The ranges reach past every edge: x runs from -40 to 359 and y from -30 to 229. Subtracting
    // makes the results int, hence the second casts in the calls.
    const auto x = static_cast<int16_t>(gen() % 400) - 40;
    const auto y = static_cast<int16_t>(gen() % 260) - 30;  // rows 204 and 205 wrap
    // Radii run from -2 to 57, so the empty and the single-cell square come up too, and heights
    // from 0 to 299 pass the clamp at 255.
    const auto r = static_cast<int16_t>(gen() % 60) - 2;
    const auto h = static_cast<int16_t>(gen() % 300);
    PlainDome(expected, static_cast<int16_t>(x), static_cast<int16_t>(y), r, h);
    parts::height_map::RaiseDome(m.data(), static_cast<int16_t>(x), static_cast<int16_t>(y), r, h);
    ASSERT_EQ(m, expected) << x << " " << y << " " << r << " " << h;
  }
}

TEST(SmoothHeightMap, MatchesThePlainFormOnRandomRings) {
  std::mt19937 gen(11);
  for (int round = 0; round < 6; ++round) {
    Map m = RandomMap(gen);
    // A full ring gives the largest sum, 5 * 255 = 1275, which needs more than 8 bits; round 2
    // alternates peaks and zeros to exercise the truncation.
    if (round == 1) std::fill(m.begin(), m.end(), 255);
    if (round == 2)
      for (size_t i = 0; i < m.size(); ++i) m[i] = i % 7 == 0 ? 255 : 0;
    Map expected = m;
    PlainSmooth(expected);
    parts::height_map::SmoothHeightMap(m.data());
    ASSERT_EQ(m, expected) << round;
  }
}

TEST(RaiseDome, TheNoseCentreIsHeldAt255) {
  Map m = Filled(0);
  parts::height_map::RaiseDome(m.data(), 160, 40, 6, 256);
  EXPECT_EQ(At(m, 160, 40), 255);
  // sqrt(36 - 1) / 6 * 256 = 252.39...
  EXPECT_EQ(At(m, 161, 40), 252);
}

TEST(RaiseDome, CellsOnTheCircleKeepTheirHeightAndLowerDomeCellsLoseToHigherGround) {
  Map m = Filled(7);
  // One peak lies lower than the dome at its cell and the other higher, so both outcomes of the
  // comparison are covered.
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
      // A cell exactly 50 away along an axis has d2 = r2 and height 0, so the untouched area
      // starts at 50 and not at 51.
      if (std::abs(x - 160) >= 50 || std::abs(y - 140) >= 50) {
        ASSERT_EQ(At(m, x, y), 0);
      }
    }
  }
  // The last 65536 - 64000 = 1536 cells lie below the 200 rows scanned above and are counted on
  // their own.
  EXPECT_EQ(std::count(m.begin() + 64000, m.end(), 0), 1536);
}

TEST(AddGrain, AddsOneDrawPerHeightInAscendingOrderAndClampsAt255) {
  Map m = Filled(245);
  driver::RandomSeed = 99;
  parts::height_map::AddGrain(m.data());
  const uint32_t after = driver::RandomSeed;
  // Rewinding the seed replays the draws, so the sums can be checked one by one; a draw above 10
  // takes 245 past 255.
  driver::RandomSeed = 99;
  int clamped = 0;
  for (uint32_t i = 0; i < 65536; ++i) {
    const int expected = 245 + driver::Random(16);
    clamped += expected > 255;
    ASSERT_EQ(m[i], std::min(expected, 255)) << i;
  }
  // Without at least one clamped cell the limit would go untested.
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
  // Cells 65215 and 65534 see the 100 as their lower and right neighbour, still old: 100 / 5 = 20.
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
  // This steps the generator 131072 times by its own recurrence, with uint32_t supplying the wrap
  // at 32 bits.
  for (int i = 0; i < 2 * 65536; ++i) seed = seed * 134775813u + 1u;
  EXPECT_EQ(driver::RandomSeed, seed);
  EXPECT_GT(At(m, 160, 40), 240);                               // the nose
  EXPECT_GT(At(m, 160, 140), 140);                              // the bottom ball's top
  for (int x : {5, 100, 300}) EXPECT_LT(At(m, x, 5), 64) << x;  // snow: noise and grain
  // A second build from the same seed and an empty map must agree cell for cell, so state left
  // over from the first build would show here.
  Map again = Filled(0);
  driver::RandomSeed = 0;
  parts::height_map::BuildHeightMap(again.data());
  EXPECT_EQ(m, again);
}

}  // namespace
