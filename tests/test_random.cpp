/*
 * Checks the random generator, whose whole state is the global RandomSeed. A call to Random steps
 * the seed to seed * 134775813 + 1 modulo 2^32 and returns the upper half of the 64-bit product of
 * the new seed and the range. The bulk forms must equal single calls, so their tests run one, keep
 * the seed it leaves, set the old seed again and replay it with Random.
 */
#include <gtest/gtest.h>

#include <vector>

#include "driver/random.h"

using driver::Random;
using driver::RandomSeed;

TEST(Random, RangeZeroAndOneGiveZeroButAdvanceTheSeed) {
  RandomSeed = 0;
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(RandomSeed, 1u);
  EXPECT_EQ(Random(1), 0);
  EXPECT_EQ(RandomSeed, 134775814u);
}

TEST(Random, FirstValuesFromSeedZero) {
  // seed1 = 0 * 134775813 + 1 = 1;            1 * 1000 >> 32 = 0
  // seed2 = 1 * 134775813 + 1 = 134775814;    134775814 * 1000 >> 32 = 31
  // seed3 = 134775814 * 134775813 + 1 mod 2^32
  //       = 18164519904586782 + 1 mod 2^32 = 3698175007 (0xDC6DAC1F);
  //       3698175007 * 1000 >> 32 = 861
  RandomSeed = 0;
  EXPECT_EQ(Random(1000), 0);
  EXPECT_EQ(Random(1000), 31);
  EXPECT_EQ(RandomSeed, 134775814u);
  EXPECT_EQ(Random(1000), 861);
  EXPECT_EQ(RandomSeed, 3698175007u);
}

TEST(Random, LargestRangeStaysBelowN) {
  RandomSeed = 0xFFFFFFFEu;  // next seed: 0xFFFFFFFE * 134775813 + 1 mod 2^32
  // The seed is below 2^32, so seed * n >> 32 stays below n.
  for (int i = 0; i < 1000; ++i) EXPECT_LT(Random(65535), 65535);
}

TEST(RandomBytes, GivesTheDrawsAndTheSeedOfSuccessiveCalls) {
  for (const uint32_t count : {0u, 1u, 3u, 4u, 5u, 8u, 11u, 256u, 1001u}) {
    // 256 is the largest range whose draws, 0 to 255, still fit a byte.
    for (const uint16_t n : {uint16_t{0}, uint16_t{16}, uint16_t{48}, uint16_t{256}}) {
      RandomSeed = 12345u + count;
      std::vector<uint8_t> drawn(count + 1, 0xAA);
      driver::RandomBytes(drawn.data(), count, n);
      const uint32_t after = RandomSeed;
      RandomSeed = 12345u + count;
      for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(drawn[i], Random(n)) << count << " " << n;
      EXPECT_EQ(drawn[count], 0xAA);
      EXPECT_EQ(after, RandomSeed) << count << " " << n;
    }
  }
}

TEST(RandomSeeds, AreTheSeedsOfSuccessiveCalls) {
  for (const uint32_t count : {0u, 1u, 3u, 4u, 7u, 8u, 4806u}) {
    RandomSeed = 777u;
    std::vector<uint32_t> seeds(count + 1, 0xAAAAAAAAu);
    driver::RandomSeeds(seeds.data(), count);
    const uint32_t after = RandomSeed;
    RandomSeed = 777u;
    for (uint32_t i = 0; i < count; ++i) {
      // Called just to step the seed; the draw is not used.
      Random(1);
      ASSERT_EQ(seeds[i], RandomSeed) << count << " " << i;
    }
    EXPECT_EQ(seeds[count], 0xAAAAAAAAu);
    EXPECT_EQ(after, RandomSeed) << count;
  }
}
