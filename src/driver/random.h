// The show's one pseudo-random generator: a 32-bit linear congruential
// generator whose state is never seeded from the clock.
#pragma once

#include <cstdint>

namespace driver {

extern uint32_t RandomSeed;

// A seed's draw in 0 ... n - 1 (0 for n = 0).
inline uint16_t ScaledDraw(uint32_t seed, uint16_t n) {
  return static_cast<uint16_t>((uint64_t{seed} * n) >> 32);
}

// Advances RandomSeed and returns a value in 0 ... n - 1 (0 for n = 0).
inline uint16_t Random(uint16_t n) {
  RandomSeed = RandomSeed * 134775813u + 1u;  // mod 2^32
  return ScaledDraw(RandomSeed, n);
}

// Stores the seeds of the next count draws, leaving RandomSeed as count calls
// of Random would, the seeds run four at a time: a caller scales each with
// ScaledDraw for the draws themselves.
void RandomSeeds(uint32_t* out, uint32_t count);

// Stores count successive Random(n) for n up to 256, the same values and
// the same seed afterwards as count calls.
void RandomBytes(uint8_t* out, uint32_t count, uint16_t n);

}  // namespace driver
