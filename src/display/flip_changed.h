// The ways FlipChanged can run. FlipChanged takes the fastest the processor
// has; every path leaves video memory and ShadowScreen byte for byte alike.
#pragma once

#include <cstdint>

namespace display {

// Slowest first: each machine runs a path and every one before it.
enum class FlipPath : uint8_t {
  kPlain,  // plain C++, for every target
  kSse2,   // x86-64 baseline
  kAvx2,   // chosen at run time where the processor has it
};

// Whether this machine can run the path.
bool FlipPathRuns(FlipPath path);
// FlipChanged on the given path, or on the fastest this machine runs when
// it cannot.
void FlipChangedOn(FlipPath path);

}  // namespace display
