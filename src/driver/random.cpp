#include "driver/random.h"

#include <algorithm>

namespace driver {

uint32_t RandomSeed = 0;

namespace {

constexpr uint32_t kFactor = 134775813u;
// Four steps at once: seed * kFactor^4 + (kFactor^3 + kFactor^2 + kFactor + 1).
constexpr uint32_t kFactor4 = kFactor * kFactor * kFactor * kFactor;
constexpr uint32_t kStep4 = kFactor * kFactor * kFactor + kFactor * kFactor + kFactor + 1u;

}  // namespace

void RandomSeeds(uint32_t* out, uint32_t count) {
  uint32_t i = 0;
  if (count >= 4) {
    uint32_t s0 = RandomSeed * kFactor + 1u;
    uint32_t s1 = s0 * kFactor + 1u;
    uint32_t s2 = s1 * kFactor + 1u;
    uint32_t s3 = s2 * kFactor + 1u;
    for (;; i += 4) {
      out[i] = s0;
      out[i + 1] = s1;
      out[i + 2] = s2;
      out[i + 3] = s3;
      if (i + 8 > count) break;
      s0 = s0 * kFactor4 + kStep4;
      s1 = s1 * kFactor4 + kStep4;
      s2 = s2 * kFactor4 + kStep4;
      s3 = s3 * kFactor4 + kStep4;
    }
    RandomSeed = s3;
    i += 4;
  }
  for (; i < count; ++i) out[i] = RandomSeed = RandomSeed * kFactor + 1u;
}

void RandomBytes(uint8_t* out, uint32_t count, uint16_t n) {
  uint32_t seeds[256];
  for (uint32_t start = 0; start < count; start += 256) {
    const uint32_t length = std::min<uint32_t>(256, count - start);
    RandomSeeds(seeds, length);
    for (uint32_t k = 0; k < length; ++k)
      out[start + k] = static_cast<uint8_t>(ScaledDraw(seeds[k], n));
  }
}

}  // namespace driver
