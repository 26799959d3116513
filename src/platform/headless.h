// The headless backend: a virtual clock that advances exactly one retrace
// period per WaitRetrace, key presses scripted at given retraces, and every
// retrace's picture handed to the frame listeners. Runs are reproducible bit
// for bit. It offers no real clock and no audio outputs: the sound system
// renders the sound track per retrace for the capture.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/pc.h"

namespace pc {

struct ScriptedKey {
  uint64_t retrace;  // the key is in the buffer once this retrace has begun
  uint16_t code;
};

struct HeadlessBackend : Backend {
  std::vector<ScriptedKey> script;  // in ascending retrace order
  size_t nextKey = 0;
  // After this retrace a shutdown is requested.
  uint64_t shutdownAfter = std::numeric_limits<uint64_t>::max();

  void WaitRetrace() override;
  void WaitForKey() override;
  // Keys due at the current retrace go into the buffer (also those of retrace 0).
  void DeliverDueKeys();
};

// Virtual time of retrace n in seconds.
double RetraceSeconds(uint64_t retrace);

}  // namespace pc
