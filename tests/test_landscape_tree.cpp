// The snow landscape's tree: its build with the trunk, branches and twigs, and
// its perspective drawing.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "display/graphics.h"
#include "driver/random.h"
#include "fresh_show.h"
#include "part_helpers.h"
#include "parts/landscape_tree.h"

using parts::landscape_tree::BuildTree;
using parts::landscape_tree::DrawTree;
using parts::landscape_tree::SegmentWeight;
using parts::landscape_tree::TreeSegment;
using parts::point_transforms::Point3;

namespace {

struct Tree {
  // BuildTree gets bare pointers, so both arrays have the full capacity; entries from count on
  // stay zero.
  std::array<TreeSegment, parts::landscape_tree::kTreeCapacity> list{};
  std::array<SegmentWeight, parts::landscape_tree::kTreeCapacity> weights{};
  uint16_t count = 0;

  explicit Tree(uint32_t seed) {
    // The seed must be set before the build, which draws from the shared generator; the same seed
    // gives the same tree.
    driver::RandomSeed = seed;
    count = BuildTree(list.data(), weights.data());
  }
};

uint32_t Checksum(const Tree& tree) {
  uint32_t sum = 0;
  for (uint16_t n = 0; n < tree.count; ++n) {
    const Point3& a = tree.list[n].first;
    const Point3& b = tree.list[n].second;
    // Multiplying by 31 before each addition makes the sum depend on the order of the coordinates.
    // The cast gives negative values a fixed form: -1 adds 65535.
    for (int16_t v : {a.x, a.y, a.z, b.x, b.y, b.z}) sum = sum * 31 + static_cast<uint16_t>(v);
  }
  return sum;
}

TEST(BuildTree, MakesTheTrunkAndSevenLevelsOfBranchesWithTwigPairs) {
  const Tree tree(0);
  ASSERT_EQ(tree.count, 231);
  // Each row holds the start height, end height and weight of a trunk piece; the pieces join end
  // to end from 0 to 500.
  const int16_t trunk[][3] = {{0, 200, 4000}, {200, 300, 3000}, {300, 400, 2000}, {400, 500, 1000}};
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(tree.list[n].first, (Point3{0, trunk[n][0], 0}));
    EXPECT_EQ(tree.list[n].second, (Point3{0, trunk[n][1], 0}));
    EXPECT_EQ(tree.weights[n], trunk[n][2]);
  }
  // Branches leave the trunk at 100, 160, ... 460 and end 75 ... -15 below.
  std::map<int, int> branches;  // height -> count
  int twigs = 0;
  for (uint16_t n = 4; n < tree.count; ++n) {
    const TreeSegment& s = tree.list[n];
    // The weight tells the kinds apart: 900 marks a twig, 1000 a branch.
    if (tree.weights[n] == 900) {
      ++twigs;
      continue;
    }
    ASSERT_EQ(tree.weights[n], 1000);
    ASSERT_EQ(s.first.x, 0);
    ASSERT_EQ(s.first.z, 0);
    const int level = (s.first.y - 100) / 60;
    // Level 1 starts at 160 and ends (5 - 1) * 15 = 60 lower, while level 6 gives -15 and so
    // rises.
    EXPECT_EQ(s.second.y, s.first.y - (5 - level) * 15);
    ++branches[s.first.y];
  }
  EXPECT_EQ(branches, (std::map<int, int>{
                          {100, 6}, {160, 6}, {220, 5}, {280, 5}, {340, 4}, {400, 4}, {460, 3}}));
  // The branch counts per level group into 12, 10, 8 and 3 branches with 4, 3, 2 and 1 twig pairs.
  // That makes 97 pairs, and 4 trunk pieces + 33 branches + 194 twigs = 231.
  EXPECT_EQ(twigs, 2 * (12 * 4 + 10 * 3 + 8 * 2 + 3 * 1));
}

TEST(BuildTree, DrawsAndRoundsAsAnIndependentCalculationDoes) {
  // Values of a separate implementation of the construction.
  const Tree tree(0);
  EXPECT_EQ(tree.list[4].second, (Point3{-19, 25, 93}));
  EXPECT_EQ(tree.list[5].first, (Point3{-4, 85, 19}));
  EXPECT_EQ(tree.list[5].second, (Point3{84, 65, 72}));
  EXPECT_EQ(tree.list[6].second, (Point3{-106, 65, 35}));
  EXPECT_EQ(tree.list[13].second, (Point3{132, 25, 110}));
  EXPECT_EQ(tree.list[229].first, (Point3{-7, 463, -3}));
  EXPECT_EQ(tree.list[229].second, (Point3{-26, 461, -2}));
  EXPECT_EQ(tree.list[230].second, (Point3{-21, 461, -16}));
  // The checksum covers the segments not listed above, so a change in rounding or draw order
  // anywhere in the tree shows up.
  EXPECT_EQ(Checksum(tree), 512148021u);

  const Tree other(12345);
  EXPECT_EQ(other.list[5].second, (Point3{123, 65, 117}));
  EXPECT_EQ(Checksum(other), 967067378u);
  // 33 branches and 97 twig pairs at two draws each make 66 + 194 = 260.
  EXPECT_EQ(driver::RandomSeed, 670068421u) << "260 draws: two per branch, two per twig pair";
}

struct TreeDrawing : FreshShow {
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
  // Draws one vertical segment through the screen at depth z1 ... z2 and
  // returns the width and colour of what was drawn in row 100.
  std::pair<int, int> DrawAtDepth(int16_t z1, int16_t z2, SegmentWeight weight) {
    display::ClearWorkScreen();
    // With y equal to minus and plus the depth, y / z is -1 and 1, so positive depths put the ends
    // on the same two rows and the line keeps crossing row 100.
    const TreeSegment segment{{0, static_cast<int16_t>(-z1), z1}, {0, z2, z2}};
    DrawTree(&segment, &weight, 1);
    int width = 0;
    int colour = 0;
    for (int16_t x = 0; x < 320; ++x) {
      const uint8_t c = display::GetPixel(x, 100);
      if (c != 0) {
        ++width;
        // The rightmost drawn pixel gives the colour; an empty row returns width 0 and colour 0.
        colour = c;
      }
    }
    return {width, colour};
  }
  int DrawnPixels() {
    int drawn = 0;
    for (uint16_t o = 0; o < display::ScreenBytes; ++o) drawn += (*display::WorkScreen)[o] != 0;
    return drawn;
  }
};

TEST_F(TreeDrawing, ThicknessFallsOffWithDistance) {
  // The expected widths fit 1 + weight / (z1 + z2) in whole numbers: 4000 / 1600 = 2 gives 3, 4000
  // / 600 = 6 gives 7, and 900 / 901 = 0 gives 1.
  EXPECT_EQ(DrawAtDepth(800, 800, 4000).first, 3);
  EXPECT_EQ(DrawAtDepth(800, 800, 1000).first, 1);
  EXPECT_EQ(DrawAtDepth(800, 800, 900).first, 1);
  EXPECT_EQ(DrawAtDepth(300, 300, 4000).first, 7);
  EXPECT_EQ(DrawAtDepth(300, 300, 1000).first, 2);
  EXPECT_EQ(DrawAtDepth(300, 300, 900).first, 2);
  EXPECT_EQ(DrawAtDepth(450, 451, 900).first, 1) << "a twig is 1 once z1 + z2 exceeds 900";
}

TEST_F(TreeDrawing, ColourFallsOffWithDistance) {
  // The colour drops by one for each full 125 of depth, from 45 down to a floor of 42: 249 / 125 =
  // 1 gives 44, while 3000 stays at 42.
  const std::pair<int16_t, int> cases[] = {{124, 45}, {125, 44}, {249, 44}, {250, 43},
                                           {374, 43}, {375, 42}, {3000, 42}};
  for (auto [z, colour] : cases) EXPECT_EQ(DrawAtDepth(z, z, 0).second, colour) << "z " << z;
}

TEST_F(TreeDrawing, SegmentsWithAnEndAtDepthThreeOrLessAreSkippedWhole) {
  for (auto [z1, z2] : {std::pair<int16_t, int16_t>{3, 500}, {500, 3}, {-50, 500}, {0, 0}}) {
    DrawAtDepth(z1, z2, 1000);
    // The whole screen is counted because a partly drawn segment could miss row 100.
    EXPECT_EQ(DrawnPixels(), 0) << z1 << ", " << z2;
  }
  // Depth 4 is the nearest that still draws, which pins the limit from the other side.
  DrawAtDepth(4, 500, 1000);
  EXPECT_GT(DrawnPixels(), 0);
}

TEST_F(TreeDrawing, ProjectionKeepsTheLow16BitsOfTheScreenCoordinate) {
  // 32767 * 128 / 4 + 160 = 1048704, whose low 16 bits are 128.
  const TreeSegment segment{{32767, 0, 4}, {32767, 0, 4}};
  const SegmentWeight weight = 0;
  DrawTree(&segment, &weight, 1);
  // Height 0 lands on row 110. Both ends coincide and the weight is 0, so exactly one pixel
  // appears, in the nearest colour.
  EXPECT_EQ(display::GetPixel(128, 110), 45);
  EXPECT_EQ(DrawnPixels(), 1);
}

}  // namespace
