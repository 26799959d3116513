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

}  // namespace parts::point_transforms
