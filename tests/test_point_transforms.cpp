// The 3D point transforms: the sine table, the turns about the three axes,
// the shifts and wrap-around of the integer arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "part_helpers.h"
#include "parts/point_transforms.h"

using parts::point_transforms::LowerEight;
using parts::point_transforms::LowerEightPortable;
using parts::point_transforms::LowerGroups;
using parts::point_transforms::Move;
using parts::point_transforms::Point3;
using parts::point_transforms::RotatePoints;
using parts::point_transforms::SineTable;
using parts::point_transforms::SmallQuotient;
using parts::point_transforms::SplitIndex;
using parts::point_transforms::SplitPoints;
using parts::point_transforms::SplitPointsPortable;
using parts::point_transforms::TranslatePoints;
using parts::point_transforms::TurnAboutVerticalAxis;
using parts::point_transforms::TurnAboutVerticalAxisPortable;
using parts::point_transforms::ViewPoints;
using parts::point_transforms::ViewPointsPortable;
using parts::point_transforms::ViewSplitPoints;
using parts::point_transforms::ViewSplitPointsPortable;

namespace {

Point3 Rotate(Point3 p, int16_t ax, int16_t ay, int16_t az) {
  Point3 out{};
  RotatePoints(&p, &out, 1, ax, ay, az);
  return out;
}

// The last two points hold the 16-bit extremes, where sums and negations overflow.
const std::vector<Point3> kSamples = {
    {0, 0, 0}, {1, 2, 3}, {-100, 250, 700}, {32767, -32768, 12345}, {-32768, 32767, -32768},
};

TEST(SineTable, HoldsTheRoundedSinesWithTenFractionalBits) {
  EXPECT_EQ(SineTable[0], 0);
  EXPECT_EQ(SineTable[256], 1024);
  EXPECT_EQ(SineTable[512], 0);
  EXPECT_EQ(SineTable[768], -1024);
  for (int i = 0; i < 1024; ++i) {
    // For entry 128 this is 1024 * 0.70711 = 724.08, rounded to 724.
    const double expected = std::round(1024 * std::sin(2 * std::numbers::pi * i / 1024));
    ASSERT_EQ(SineTable[i], expected) << "entry " << i;
  }
}

TEST(RotatePoints, AllAnglesZeroGiveEveryPointBack) {
  // At angle 0 the factors are 0 and plus or minus 1024, so the shift by 10 loses nothing, even at
  // -32768.
  for (const Point3& p : kSamples) EXPECT_EQ(Rotate(p, 0, 0, 0), p);
}

TEST(RotatePoints, QuarterAndHalfTurnsAboutTheVerticalAxis) {
  for (const Point3& p : kSamples) {
    if (p.x == -32768) continue;  // -x does not fit
    const Point3 quarter{p.z, p.y, static_cast<int16_t>(-p.x)};
    EXPECT_EQ(Rotate(p, 0, 256, 0), quarter);
    // Angles count modulo 1024: 1280, -768 and 4352 all mean 256.
    for (int16_t ay : {int16_t{256 + 1024}, int16_t{256 - 1024}, int16_t{256 + 4096}}) {
      EXPECT_EQ(Rotate(p, 0, ay, 0), quarter) << "AY " << ay;
    }
    if (p.z == -32768) continue;
    EXPECT_EQ(Rotate(p, 0, 512, 0),
              (Point3{static_cast<int16_t>(-p.x), p.y, static_cast<int16_t>(-p.z)}));
  }
}

TEST(RotatePoints, TurnsAboutZThenXThenY) {
  const Point3 p{10, 20, 30};
  EXPECT_EQ(Rotate(p, 0, 0, 256), (Point3{20, -10, 30}));
  EXPECT_EQ(Rotate(p, 256, 0, 0), (Point3{10, -30, 20}));
  // The order shows here: the turn about z gives (20, -10, 30), then the one about x maps (x, y,
  // z) to (x, -z, y), giving (20, -30, -10). With x first the result would be (-30, -10, 20).
  EXPECT_EQ(Rotate(p, 256, 0, 256), (Point3{20, -30, -10}));
  EXPECT_EQ(Rotate(p, 256, 256, 256), (Point3{-10, -30, -20}));
  EXPECT_EQ(Rotate(p, -768, 256, -768), Rotate(p, 256, 256, 256))
      << "negative angles count from the top";
}

TEST(RotatePoints, ShiftsRoundTowardMinusInfinityAndResultsAreCutTo16Bits) {
  // An eighth of a turn: U = V = 724.
  EXPECT_EQ(Rotate({1, 0, 0}, 0, 128, 0), (Point3{0, 0, -1}));
  // x' = (32767 * 724 * 2) >> 10 = 46334, which keeps its low 16 bits.
  EXPECT_EQ(Rotate({32767, 5, 32767}, 0, 128, 0), (Point3{-19202, 5, 0}));
}

TEST(RotatePoints, InPlaceTransformsPointAfterPointAndTouchesNothingElse) {
  std::vector<Point3> points = kSamples;
  points.push_back({111, 222, 333});  // beyond Count
  std::vector<Point3> copied(kSamples.size());
  const auto count = static_cast<int16_t>(kSamples.size());
  // The separate copy must be made first, since the next call overwrites its own input. In place,
  // a point's three coordinates have to be read before its results are stored, or the later sums
  // would use turned values.
  RotatePoints(points.data(), copied.data(), count, 37, 300, -5);
  RotatePoints(points.data(), points.data(), count, 37, 300, -5);
  for (size_t i = 0; i < kSamples.size(); ++i) EXPECT_EQ(points[i], copied[i]) << i;
  EXPECT_EQ(points.back(), (Point3{111, 222, 333}));
}

// All three turns as they read, for any angles.
Point3 PlainRotation(Point3 p, int16_t ax, int16_t ay, int16_t az) {
  using parts::point_transforms::SineTable;
  const auto turn = [](int16_t angle) {
    const int a = angle & 1023;
    // The second factor is the sine three quarters of a turn ahead, which is minus the cosine:
    // -1024 at angle 0. Each coordinate passes through two of the three turns, so the two minus
    // signs cancel and zero angles give the point back.
    return std::pair<int32_t, int32_t>{SineTable[a], SineTable[(a + 768) & 1023]};
  };
  const auto [xs, xk] = turn(ax);
  const auto [ys, yk] = turn(ay);
  const auto [zs, zk] = turn(az);
  // Intermediate values stay in 32 bits, since one turn can exceed 16: 32767 in both coordinates
  // at an eighth of a turn reaches 46334 in size. Cutting them before the last turn would change
  // its products; only the final results are cut.
  const int32_t x1 = (p.x * zk - p.y * zs) >> 10, y1 = (p.x * zs + p.y * zk) >> 10;
  const int32_t y2 = (y1 * xk - p.z * xs) >> 10, z2 = (y1 * xs + p.z * xk) >> 10;
  const int32_t x3 = (x1 * yk - z2 * ys) >> 10, z3 = (x1 * ys + z2 * yk) >> 10;
  return {static_cast<int16_t>(x3), static_cast<int16_t>(y2), static_cast<int16_t>(z3)};
}

TEST(RotatePoints, TurnsAboutTheVerticalAxisAloneMatchAllThreeTurns) {
  std::vector<Point3> points;
  for (int i = 0; i < 200; ++i) {
    // The casts wrap, which spreads the coordinates over the 16-bit range, starting from the point
    // (-32768, 0, 32767).
    points.push_back({static_cast<int16_t>(i * 7919 - 32768), static_cast<int16_t>(i * 104729),
                      static_cast<int16_t>(32767 - i * 331)});
  }
  const auto count = static_cast<int16_t>(points.size());
  // The first two pairs amount to no turn about x and z, as 1024 and -2048 are whole turns. The
  // other two add a slight tilt, so the results must agree with and without one.
  for (const auto& [ax, az] : {std::pair<int16_t, int16_t>{0, 0}, {1024, -2048}, {0, 3}, {1, 0}}) {
    for (int ay = -1024; ay < 1024; ay += 37) {
      std::vector<Point3> turned(points.size());
      RotatePoints(points.data(), turned.data(), count, ax, static_cast<int16_t>(ay), az);
      for (size_t i = 0; i < points.size(); ++i) {
        ASSERT_EQ(turned[i], PlainRotation(points[i], ax, static_cast<int16_t>(ay), az))
            << ax << " " << ay << " " << az << " " << i;
      }
    }
  }
}

// Random points with the extremes of 16 bits among them.
std::vector<Point3> RandomPoints(std::mt19937& gen, size_t count) {
  auto coordinate = [&gen]() -> int16_t {
    const uint32_t r = gen();
    // About one coordinate in seven becomes an extreme. The others take higher bits of the same
    // draw.
    if (r % 7 == 0) return r % 2 ? -32768 : 32767;
    return static_cast<int16_t>(r >> 8);
  };
  std::vector<Point3> points(count);
  // A braced list is evaluated from left to right, so the draws go to x, y and z in that order and
  // the points repeat for a given seed.
  for (Point3& p : points) p = {coordinate(), coordinate(), coordinate()};
  return points;
}

TEST(TurnAboutVerticalAxis, EightAtATimeMatchesThePortableFormInPlaceAndApart) {
  std::mt19937 gen(3);
  for (int round = 0; round < 300; ++round) {
    // Counts from 0 to 69 include empty input and leftovers of one to seven points after the last
    // full eight.
    const auto count = static_cast<int16_t>(gen() % 70);
    const auto ay = static_cast<int16_t>(gen());
    // One point more than count is made. It is compared along with the others, so a write past the
    // end would show.
    std::vector<Point3> points = RandomPoints(gen, static_cast<size_t>(count) + 1);
    std::vector<Point3> expected = points, apart = points;
    TurnAboutVerticalAxisPortable(points.data(), expected.data(), count, ay);
    TurnAboutVerticalAxis(points.data(), apart.data(), count, ay);
    ASSERT_EQ(apart, expected) << "count " << count << " angle " << ay;
    // The in-place call comes last because it destroys the input that the other two calls read.
    TurnAboutVerticalAxis(points.data(), points.data(), count, ay);
    ASSERT_EQ(points, expected) << "in place, count " << count << " angle " << ay;
  }
}

TEST(SplitPoints, BlocksOfEightHoldPoint3LMod8AndMatchThePortableForm) {
  std::mt19937 gen(4);
  for (uint16_t count : {0, 1, 7, 8, 9, 16, 23, 61, 64}) {
    const std::vector<Point3> points = RandomPoints(gen, count);
    // Rounds up to whole blocks of eight: 9 points need 16 places, 0 points none. The fill of 99
    // shows that the unused places of the last block are really set to zero.
    const size_t room = (count + 7u) & ~7u;
    std::vector<int16_t> x(room, 99), y(room, 99), z(room, 99);
    std::vector<int16_t> px(room, 99), py(room, 99), pz(room, 99);
    SplitPoints(points.data(), count, x.data(), y.data(), z.data());
    SplitPointsPortable(points.data(), count, px.data(), py.data(), pz.data());
    EXPECT_EQ(x, px);
    EXPECT_EQ(y, py);
    EXPECT_EQ(z, pz);
    for (uint32_t i = 0; i < room; ++i) {
      const Point3 p = i < count ? points[i] : Point3{0, 0, 0};
      // Within its block, point l goes to place 3 * l mod 8, so points 0 to 7 land on 0, 3, 6, 1,
      // 4, 7, 2, 5. As 3 and 8 share no factor, no two collide. Point 9 goes to 8 + 3 = 11.
      const uint32_t j = (i / 8) * 8 + (3 * (i % 8)) % 8;
      ASSERT_EQ(SplitIndex(i), j);
      ASSERT_EQ((Point3{x[j], y[j], z[j]}), p) << "point " << i << " of " << count;
    }
  }
}

TEST(ViewPoints, MatchTheMoveTurnAndSplitOneAfterTheOther) {
  std::mt19937 gen(6);
  for (int round = 0; round < 300; ++round) {
    const auto count = static_cast<uint16_t>(gen() % 70);
    const auto d = [&gen] {
      // One shift in five is -32768, which pushes many sums past 16 bits.
      return gen() % 5 == 0 ? int16_t{-32768} : static_cast<int16_t>(gen());
    };
    const Move move{d(), d(), d(), static_cast<int16_t>(gen())};
    const std::vector<Point3> points = RandomPoints(gen, count);
    std::vector<Point3> moved(count);
    // The expected result comes from the separate steps. The sums wrap to 16 bits before the turn,
    // 32767 + 1 giving -32768, so the one-pass forms must wrap at the same point.
    TranslatePoints(points.data(), moved.data(), static_cast<int16_t>(count), move.dx, move.dy,
                    move.dz);
    TurnAboutVerticalAxisPortable(moved.data(), moved.data(), static_cast<int16_t>(count), move.ay);
    const size_t room = (count + 7u) & ~7u;
    std::vector<int16_t> ex(room, 99), ey(room, 99), ez(room, 99);
    SplitPointsPortable(moved.data(), count, ex.data(), ey.data(), ez.data());
    std::vector<int16_t> x(room, 99), y(room, 99), z(room, 99);
    ViewSplitPoints(points.data(), count, move, x.data(), y.data(), z.data());
    ASSERT_TRUE(x == ex && y == ey && z == ez) << "count " << count << " round " << round;
    ViewSplitPointsPortable(points.data(), count, move, x.data(), y.data(), z.data());
    ASSERT_TRUE(x == ex && y == ey && z == ez) << "portable, count " << count;
    // The in-place run gets its own copy, so that points stays whole for the other calls.
    std::vector<Point3> whole(count), portable(count), inPlace = points;
    ViewPoints(points.data(), whole.data(), count, move);
    ViewPointsPortable(points.data(), portable.data(), count, move);
    ViewPoints(inPlace.data(), inPlace.data(), count, move);
    ASSERT_EQ(whole, moved) << "kept whole, count " << count;
    ASSERT_EQ(portable, moved) << "kept whole, portable, count " << count;
    ASSERT_EQ(inPlace, moved) << "in place, count " << count;
  }
}

TEST(LowerGroups, LowersGroupByGroupAndListsTheGroupsLeftAlone) {
  std::mt19937 gen(7);
  for (int round = 0; round < 200; ++round) {
    const auto groups = static_cast<uint16_t>(gen() % 40);
    std::vector<Point3> points = RandomPoints(gen, 8u * groups);
    // Heights from -5 to 594 leave a mix of groups: with a drop of 3, a height of 3 comes to 0 and
    // holds back its whole group of eight.
    for (Point3& p : points) p.y = static_cast<int16_t>(static_cast<int>(gen() % 600) - 5);
    std::vector<Point3> expected = points;
    std::vector<uint16_t> left;
    for (uint16_t g = 0; g < groups; ++g) {
      if (!LowerEightPortable(expected.data() + 8u * g, 3)) left.push_back(g);
    }
    // Room for each group to be listed, plus one so that the buffer exists with no groups.
    // LowerGroups returns how many it listed, and the list is cut to that.
    std::vector<uint16_t> stopped(groups + 1u);
    stopped.resize(LowerGroups(points.data(), groups, 3, stopped.data()));
    ASSERT_EQ(stopped, left) << "round " << round;
    ASSERT_EQ(points, expected) << "round " << round;
  }
}

TEST(LowerEight, MatchesThePortableFormAndChangesNothingWhereAPointReachesZero) {
  std::mt19937 gen(5);
  for (int round = 0; round < 3000; ++round) {
    // The ninth point lies outside the group of eight and must come back unchanged.
    std::vector<Point3> points = RandomPoints(gen, 9);
    // Heights near the ground in most rounds, and the wrap at -32768.
    for (Point3& p : points) {
      if (round % 4 != 0) p.y = static_cast<int16_t>(static_cast<int>(gen() % 400) - 5);
    }
    // Every third round takes a random drop, which may be negative or make the heights wrap; the
    // others use 3.
    const auto drop = static_cast<int16_t>(round % 3 == 0 ? static_cast<int16_t>(gen()) : 3);
    std::vector<Point3> expected = points;
    const bool lowered = LowerEightPortable(expected.data(), drop);
    ASSERT_EQ(LowerEight(points.data(), drop), lowered) << "round " << round;
    ASSERT_EQ(points, expected) << "round " << round;
  }
  std::vector<Point3> points(8, Point3{1, 4, 1});
  // 4 - 3 = 1 is above zero, so all eight are lowered. The next drop would bring them to 0, so the
  // call reports false and they stay at 1.
  EXPECT_TRUE(LowerEightPortable(points.data(), 3));
  EXPECT_FALSE(LowerEightPortable(points.data(), 1)) << "one comes to 0";
  EXPECT_EQ(points, std::vector<Point3>(8, Point3{1, 1, 1}));
}

TEST(SmallQuotient, TruncatesAsIntegerDivisionBelowTwoToThe24) {
  std::mt19937 gen(6);
  constexpr int32_t kLimit = (1 << 24) - 1;
  const int32_t edges[] = {0, 1, -1, 127, -128, 32767, -32768, kLimit, -kLimit};
  for (int32_t a : edges) {
    for (int32_t b : edges) {
      if (b == 0) continue;
      ASSERT_EQ(SmallQuotient(a, b), a / b) << a << " / " << b;
    }
  }
  for (int i = 0; i < 200000; ++i) {
    // Divisors run from -32767 to 32767, with 0 skipped below.
    const int32_t b = static_cast<int32_t>(gen() % 65535) - 32767;
    if (b == 0) continue;
    // Near a multiple of b, where a rounding up would show.
    const int32_t q =
        static_cast<int32_t>(gen() % (2 * (kLimit / std::abs(b)) + 1)) - kLimit / std::abs(b);
    // Takes a value at most 2 away from a multiple of b: for b = 1000 and q = 5, a is 4998 to
    // 5002, and 4999 must give 4, not 5. The clamp matters where q * b is already at the limit, as
    // with b = 1.
    const int32_t a = std::clamp(q * b + static_cast<int32_t>(gen() % 5) - 2, -kLimit, kLimit);
    ASSERT_EQ(SmallQuotient(a, b), a / b) << a << " / " << b;
  }
}

TEST(TranslatePoints, SumsWrapTo16BitsAndWorkInPlace) {
  std::vector<Point3> points = {{32767, -32768, 0}, {1, 2, 3}, {9, 9, 9}};
  // The count is 2, so the third point must stay as it is. In the first, 32767 + 1 and -32768 - 1
  // wrap into each other.
  TranslatePoints(points.data(), points.data(), 2, 1, -1, -32768);
  EXPECT_EQ(points[0], (Point3{-32768, 32767, -32768}));
  EXPECT_EQ(points[1], (Point3{2, 1, -32765}));
  EXPECT_EQ(points[2], (Point3{9, 9, 9}));
}

}  // namespace
