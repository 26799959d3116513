// The instruments of the music, synthesised by our own code: drums from
// noise and falling sines, a plucked string, an FM bell, and looped
// additive waveforms for the bass, the pads and the lead.
#pragma once

#include <vector>

#include "s3m/s3m_writer.h"

namespace content {

// Instrument numbers as the patterns use them (1-based, in the module's order).
enum Instrument : uint8_t {
  Kick = 1,
  Snare,
  HiHat,
  Crash,
  Bass,
  Pad,
  Lead,
  Bell,
  Pluck,
  Stab,
  Riser,
};

// The riser's length: 16 rows at speed 6 and 125 beats a minute.
inline constexpr double RiserSeconds = 1.92;

std::vector<s3m::Instrument> MakeInstruments();

}  // namespace content
