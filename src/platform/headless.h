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
  // The key is in the buffer once this retrace of the display has begun.
  // The display's retraces are the show's, and those it spent paused.
  uint64_t retrace;
  uint16_t code;  // kKeyPause pauses the show, or resumes it
};

struct HeadlessBackend : Backend {
  std::vector<ScriptedKey> script;  // in ascending retrace order
  size_t nextKey = 0;
  // After this retrace of the show a shutdown is requested.
  uint64_t shutdownAfter = std::numeric_limits<uint64_t>::max();
  // A paused show completes no retraces: no frames, no sound, MusicTime
  // stands; the display's retraces go on.
  bool paused = false;
  uint64_t pausedRetraces = 0;

  void WaitRetrace() override;
  void WaitForKey() override;
  // Keys due at the display's current retrace go into the buffer (also
  // those of retrace 0); a pause key pauses or resumes instead.
  void DeliverDueKeys();
  // The display's retraces so far.
  uint64_t DisplayRetrace() const { return M().retrace + pausedRetraces; }
};

// Virtual time of retrace n in seconds.
double RetraceSeconds(uint64_t retrace);

}  // namespace pc
