#include "driver/random.h"

#include <algorithm>

namespace driver {

uint32_t RandomSeed = 0;

namespace {

constexpr uint32_t kFactor = 134775813u;
constexpr uint32_t kLanes = 8;

// kLanes steps at once: seed * kFactor^kLanes + (kFactor^(kLanes - 1) + ... + 1).
constexpr uint32_t FactorPower(uint32_t n) { return n == 0 ? 1u : kFactor * FactorPower(n - 1); }
constexpr uint32_t StepSum(uint32_t n) { return n == 0 ? 0u : FactorPower(n - 1) + StepSum(n - 1); }
constexpr uint32_t kFactorAll = FactorPower(kLanes);
constexpr uint32_t kStepAll = StepSum(kLanes);

}  // namespace

// Past the first kLanes, each seed comes from the one kLanes before, so that
// the loop vectorises.
void RandomSeeds(uint32_t* out, uint32_t count) {
  if (count < kLanes) {
    for (uint32_t i = 0; i < count; ++i) out[i] = RandomSeed = RandomSeed * kFactor + 1u;
    return;
  }
  out[0] = RandomSeed * kFactor + 1u;
  for (uint32_t i = 1; i < kLanes; ++i) out[i] = out[i - 1] * kFactor + 1u;
  for (uint32_t i = kLanes; i < count; ++i) out[i] = out[i - kLanes] * kFactorAll + kStepAll;
  RandomSeed = out[count - 1];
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
