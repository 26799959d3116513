// The tree at the centre of the snow landscape: a trunk with seven levels of
// branches and pairs of twigs, made at random once per run as a list of 3D
// line segments and drawn in perspective as thick lines.
#pragma once

#include <cstdint>

#include "parts/point_transforms.h"

namespace parts::landscape_tree {

using point_transforms::Point3;

// A line segment: its two ends, one after the other, so that a list of
// segments is also a list of 2 x count points.
struct TreeSegment {
  Point3 first;
  Point3 second;
};
static_assert(sizeof(TreeSegment) == 2 * sizeof(Point3));

// The list seen as its 2 x count points, for the point transforms.
inline Point3* SegmentPoints(TreeSegment* list) { return &list->first; }
inline const Point3* SegmentPoints(const TreeSegment* list) { return &list->first; }

// Sets a segment's drawn thickness: 4000 ... 1000 for the trunk pieces, 1000
// for a branch, 900 for a twig.
using SegmentWeight = uint16_t;

inline constexpr uint16_t kTreeCapacity = 300;
inline constexpr uint16_t kTreeSegmentCount = 231;

// Fills the list and the weights (room for kTreeCapacity each) and returns
// the count. Draws from Random.
uint16_t BuildTree(TreeSegment* list, SegmentWeight* weights);

// Draws a list already moved and turned to the camera into WorkScreen.
void DrawTree(const TreeSegment* view, const SegmentWeight* weights, uint16_t count);

}  // namespace parts::landscape_tree
