// The snow landscape's tree: its random build as 3D segments and its
// perspective drawing as thick lines.
#include "parts/landscape_tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "display/graphics.h"
#include "display/wide_clones.h"
#include "driver/random.h"

namespace parts::landscape_tree {

namespace {

constexpr double kPi = std::numbers::pi;

int16_t Round16(double v) { return static_cast<int16_t>(std::round(v)); }

struct TreeBuilder {
  TreeSegment* list;
  SegmentWeight* weights;
  uint16_t count = 0;

  void Add(Point3 a, Point3 b, SegmentWeight weight) {
    list[count] = {a, b};
    weights[count] = weight;
    ++count;
  }
};

struct TrunkPiece {
  int16_t bottom;
  int16_t top;
  SegmentWeight weight;
};
constexpr TrunkPiece kTrunk[] = {
    {0, 200, 4000}, {200, 300, 3000}, {300, 400, 2000}, {400, 500, 1000}};

// One branch of a level: its direction A, length L and start height h.
struct Branch {
  int32_t level;
  int32_t twigPairs;  // m2
  int32_t height;     // h
  double angle;       // A
  int32_t length;     // L
};

// One twig of the pair k, turned by the spread D to one side.
Point3 TwigEnd(const Branch& b, int32_t k, double direction, int32_t twigLength, int16_t endY) {
  const int32_t m2 = b.twigPairs;
  const double reach = b.length / 5.0;
  const double offsetX = std::round(std::sin(direction) * twigLength * (m2 - k + 1) / m2);
  const double offsetZ = std::round(std::cos(direction) * twigLength * (m2 - k + 1) / m2);
  return {Round16(std::sin(b.angle) * reach * k + offsetX), endY,
          Round16(std::cos(b.angle) * reach * k + offsetZ)};
}

void AddTwigPair(TreeBuilder& tree, const Branch& b, int32_t k) {
  const int32_t i = b.level;
  const int32_t m2 = b.twigPairs;
  const int32_t spreadDraw = driver::Random(16);
  const double spread =
      ((spreadDraw + 32) / static_cast<double>(m2) * (m2 - k) + 16) * 2 * kPi / 256;
  const int32_t twigLength = (7 - i) * (driver::Random(20) + 10) + 5;
  const double reach = b.length / 5.0;
  const Point3 base{Round16(std::sin(b.angle) * reach * k),
                    static_cast<int16_t>(b.height - ((5 - i) * 15 * k) / 5),
                    Round16(std::cos(b.angle) * reach * k)};
  const int16_t endY = static_cast<int16_t>(base.y - 20 / (i + 1));
  tree.Add(base, TwigEnd(b, k, b.angle + spread, twigLength, endY), 900);
  tree.Add(base, TwigEnd(b, k, b.angle - spread, twigLength, endY), 900);
}

void AddBranch(TreeBuilder& tree, int32_t i, int32_t m, int32_t j) {
  Branch b{i, 4 - i / 2, 60 * i + 100, 0.0, 0};
  const int32_t directionDraw = driver::Random(16);
  b.angle = (256.0 / (m + 1) * j + directionDraw - 8) * 2 * kPi / 256;
  b.length = (7 - i) * (driver::Random(25) + 10) + 25;
  const Point3 start{0, static_cast<int16_t>(b.height), 0};
  const Point3 end{Round16(std::sin(b.angle) * b.length),
                   static_cast<int16_t>(b.height - (5 - i) * 15),
                   Round16(std::cos(b.angle) * b.length)};
  tree.Add(start, end, 1000);
  for (int32_t k = 1; k <= b.twigPairs; ++k) AddTwigPair(tree, b, k);
}

// The view points projected to the screen in 32 bits, keeping the low 16
// bits, in the split order; a lane each, so that it vectorises. Points at
// depth 0 or less, which the drawing skips, are taken at depth 1.
struct Projected {
  std::array<int16_t, 2 * kTreeCapacity> x, y, z;
};

WIDE_CLONES void ProjectPoints(Projected& p, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t depth = p.z[i] > 0 ? p.z[i] : 1;
    p.x[i] = static_cast<int16_t>(point_transforms::SmallQuotient(p.x[i] * 128, depth) + 160);
    p.y[i] = static_cast<int16_t>(110 - point_transforms::SmallQuotient(p.y[i] * 128, depth));
  }
}

}  // namespace

uint16_t BuildTree(TreeSegment* list, SegmentWeight* weights) {
  TreeBuilder tree{list, weights};
  for (const TrunkPiece& piece : kTrunk)
    tree.Add({0, piece.bottom, 0}, {0, piece.top, 0}, piece.weight);
  for (int32_t i = 0; i <= 6; ++i) {
    const int32_t m = 5 - i / 2;
    for (int32_t j = 0; j <= m; ++j) AddBranch(tree, i, m, j);
  }
  return tree.count;
}

WIDE_CLONES void DrawTree(const TreeSegment* view, const SegmentWeight* weights, uint16_t count) {
  using point_transforms::SplitIndex;
  const auto points = static_cast<uint16_t>(2 * std::min(count, kTreeCapacity));
  Projected p;
  point_transforms::SplitPoints(SegmentPoints(view), points, p.x.data(), p.y.data(), p.z.data());
  ProjectPoints(p, (points + 7u) & ~7u);
  const uint16_t drawn = std::min(count, kTreeCapacity);
  std::array<int16_t, kTreeCapacity> depths;
  for (uint16_t n = 0; n < drawn; ++n)
    depths[n] = static_cast<int16_t>(p.z[SplitIndex(2u * n)] + p.z[SplitIndex(2u * n + 1)]);
  // Each segment's thickness and shade a lane each, so that it vectorises.
  std::array<int16_t, kTreeCapacity> sizes;
  std::array<uint8_t, kTreeCapacity> colours;
  for (uint32_t n = 0; n < drawn; ++n) {
    const int32_t depth = depths[n];
    const int32_t shade = 13 - point_transforms::SmallQuotient(depth, 250);
    const int32_t magnitude = depth < 0 ? -depth : (depth > 0 ? depth : 1);
    sizes[n] = static_cast<int16_t>(point_transforms::SmallQuotient(weights[n], magnitude) + 1);
    colours[n] = static_cast<uint8_t>((shade > 10 ? shade : 10) + 32);
  }
  // The segments in front of the camera as one batch of lines.
  std::array<display::ThickLine, kTreeCapacity> lines;
  uint32_t kept = 0;
  for (uint16_t n = 0; n < drawn; ++n) {
    const uint32_t a = SplitIndex(2u * n), b = SplitIndex(2u * n + 1);
    lines[kept] = {p.x[a], p.y[a], p.x[b], p.y[b], colours[n], sizes[n]};
    kept += p.z[a] > 3 && p.z[b] > 3;
  }
  display::DrawThickLines(lines.data(), kept);
}

}  // namespace parts::landscape_tree
