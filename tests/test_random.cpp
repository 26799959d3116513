#include <gtest/gtest.h>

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
  for (int i = 0; i < 1000; ++i) EXPECT_LT(Random(65535), 65535);
}
