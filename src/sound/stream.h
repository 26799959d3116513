// The rendered stream: the playing module and the sample channels mixed at
// the mixing rate. Only the renderer touches it (the audio thread, or the
// show thread for the capture and No Sound outputs); the show thread changes
// the music only while it holds the output lock, and reaches the sample
// channels only through the command ring.
#pragma once

#include <array>
#include <cstdint>

#include "sound/command_ring.h"
#include "sound/mixer.h"
#include "sound/module_player.h"

namespace sound {

inline constexpr uint32_t kMixFrames = 256;

struct StreamState {
  uint32_t mixingRate = 44100;
  uint32_t frame = 0;  // frames rendered so far
  MusicStream music;
  SampleChannels channels{};
  std::array<int32_t, kMixFrames * 2> mix{};
};

extern StreamState Stream;
extern CommandRing ChannelCommands;

// Only while nothing renders.
void ResetStream(uint32_t mixingRate, uint32_t firstFrame);
// The next `frames` frames, interleaved stereo: the commands sent so far
// take effect first. With out nullptr nobody hears them: the music's rows
// are noted on the same frames, the cheapest way (nothing is mixed).
void RenderStream(int16_t* out, uint32_t frames);

}  // namespace sound
