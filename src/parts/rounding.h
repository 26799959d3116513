// Rounding to the nearest integer, halves away from zero, as std::round does
// it, without the library's call: hot loops use it in its place.
#pragma once

#include <cstdint>

namespace parts {

// std::round of a finite v below 2^31 in size, as an integer.
inline int32_t RoundHalfAway(double v) {
  const auto t = static_cast<int32_t>(v);
  const double rest = v - t;  // exact: the bits of v below its units
  return t + (rest >= 0.5) - (rest <= -0.5);
}

}  // namespace parts
