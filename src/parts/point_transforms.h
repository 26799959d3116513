// Integer 3D arithmetic for the snow landscape: moving arrays of points by an
// offset and turning them by three angles with a 1024-entry sine table.
#pragma once

#include <array>
#include <cstdint>

namespace parts::point_transforms {

// One point of the 3D scene (6 bytes). Arrays of points are contiguous.
struct Point3 {
  int16_t x;
  int16_t y;
  int16_t z;

  friend bool operator==(const Point3&, const Point3&) = default;
};

// Entry i = Round(1024 * sin(2 pi i / 1024)), halves away from zero.
extern const std::array<int16_t, 1024> SineTable;

// Dst[n] := Src[n] + (dx, dy, dz) for n = 0 ... count - 1, each sum wrapping
// to 16 bits. Src and Dst may be the same array.
void TranslatePoints(const Point3* src, Point3* dst, int16_t count, int16_t dx, int16_t dy,
                     int16_t dz);

// Turns each point by az (x-y plane), then ax (y-z plane), then ay (x-z
// plane). Angles are in 1024ths of a turn; only the angle mod 1024 counts.
// Src and Dst may be the same array.
void RotatePoints(const Point3* src, Point3* dst, int16_t count, int16_t ax, int16_t ay,
                  int16_t az);

// RotatePoints with ax and az 0, whose two turns negate x, y and then y, z
// exactly: only the turn about the vertical axis is left to work out. On
// SSE2 eight points go at a time; the portable form is the same arithmetic.
void TurnAboutVerticalAxis(const Point3* src, Point3* dst, int16_t count, int16_t ay);
void TurnAboutVerticalAxisPortable(const Point3* src, Point3* dst, int16_t count, int16_t ay);

// Lowers the y of eight points by drop, each wrapping to 16 bits, where none
// of them comes to 0 or below and returns true; otherwise leaves them as
// they are and returns false. On SSE2 in three vectors.
bool LowerEight(Point3* points, int16_t drop);
bool LowerEightPortable(Point3* points, int16_t drop);
// LowerEight on groups groups of eight points, one group after the other.
// Writes the indices of the groups it leaves as they are to stopped, in
// order, and returns their number.
uint16_t LowerGroups(Point3* points, uint16_t groups, int16_t drop, uint16_t* stopped);

// Points split into three arrays of coordinates, for loops that take the
// coordinates a lane each. The arrays go in blocks of eight in the order the
// SSE2 split gives without a shuffle: entry L of a block holds the block's
// point 3 L mod 8, an order that is its own inverse (SplitIndex). Each array
// needs room for count rounded up to eight; the entries past count are 0.
inline uint32_t SplitIndex(uint32_t i) { return (i & ~7u) | ((3u * i) & 7u); }
void SplitPoints(const Point3* points, uint16_t count, int16_t* x, int16_t* y, int16_t* z);
void SplitPointsPortable(const Point3* points, uint16_t count, int16_t* x, int16_t* y, int16_t* z);

// TranslatePoints by (dx, dy, dz), TurnAboutVerticalAxis by ay and
// SplitPoints in one pass: the points as a camera sees them, split. On SSE2
// eight points go at a time; the portable form takes one after the other.
struct Move {
  int16_t dx, dy, dz, ay;
};
// The same view, the points kept whole; src and dst may be the same array.
void ViewPoints(const Point3* src, Point3* dst, uint16_t count, Move move);
void ViewPointsPortable(const Point3* src, Point3* dst, uint16_t count, Move move);
void ViewSplitPoints(const Point3* points, uint16_t count, Move move, int16_t* x, int16_t* y,
                     int16_t* z);
void ViewSplitPointsPortable(const Point3* points, uint16_t count, Move move, int16_t* x,
                             int16_t* y, int16_t* z);

// a / b truncated toward zero, as 32-bit division gives it, for |a| < 2^24
// and b other than 0: the correctly rounded single-precision quotient lies
// nearer to it than 1 / |b| and so never reaches the next integer. Unlike
// the division, it vectorises.
inline int32_t SmallQuotient(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<float>(a) / static_cast<float>(b));
}

}  // namespace parts::point_transforms
