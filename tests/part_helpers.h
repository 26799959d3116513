// Helpers the tests of the parts share: the Random state after a number of
// draws, and the printing of a 3D point in failure messages.
#pragma once

#include <cstdint>
#include <ostream>

#include "driver/random.h"
#include "parts/point_transforms.h"

// RandomSeed after `draws` draws from `seed`; leaves RandomSeed there.
inline uint32_t SeedAfterDraws(uint32_t seed, int draws) {
  driver::RandomSeed = seed;
  for (int i = 0; i < draws; ++i) driver::Random(1);
  return driver::RandomSeed;
}

namespace parts::point_transforms {
// Found by GoogleTest through the argument's namespace.
inline void PrintTo(const Point3& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}
}  // namespace parts::point_transforms
