#include "driver/random.h"

namespace driver {

uint32_t RandomSeed = 0;

namespace {

constexpr uint32_t kFactor = 134775813u;
// Four steps at once: seed * kFactor^4 + (kFactor^3 + kFactor^2 + kFactor + 1).
constexpr uint32_t kFactor4 = kFactor * kFactor * kFactor * kFactor;
constexpr uint32_t kStep4 = kFactor * kFactor * kFactor + kFactor * kFactor + kFactor + 1u;

inline uint8_t Scaled(uint32_t seed, uint16_t n) {
  return static_cast<uint8_t>((uint64_t{seed} * n) >> 32);
}

}  // namespace

void RandomBytes(uint8_t* out, uint32_t count, uint16_t n) {
  uint32_t i = 0;
  if (count >= 4) {
    uint32_t s0 = RandomSeed * kFactor + 1u;
    uint32_t s1 = s0 * kFactor + 1u;
    uint32_t s2 = s1 * kFactor + 1u;
    uint32_t s3 = s2 * kFactor + 1u;
    for (;; i += 4) {
      out[i] = Scaled(s0, n);
      out[i + 1] = Scaled(s1, n);
      out[i + 2] = Scaled(s2, n);
      out[i + 3] = Scaled(s3, n);
      if (i + 8 > count) break;
      s0 = s0 * kFactor4 + kStep4;
      s1 = s1 * kFactor4 + kStep4;
      s2 = s2 * kFactor4 + kStep4;
      s3 = s3 * kFactor4 + kStep4;
    }
    RandomSeed = s3;
    i += 4;
  }
  for (; i < count; ++i) out[i] = static_cast<uint8_t>(Random(n));
}

}  // namespace driver
