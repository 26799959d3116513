/*
 * Renders the music and the sample channels into 16-bit stereo, using one shared Stream whose
 * frame counter moves on with every piece. RenderStream applies the waiting channel commands, then
 * mixes in pieces that fit the 32-bit buffer.
 */
#include "sound/stream.h"

#include <algorithm>

namespace sound {

StreamState Stream;
CommandRing ChannelCommands;

void ResetStream(uint32_t mixingRate, uint32_t firstFrame) {
  Stream.mixingRate = mixingRate;
  Stream.frame = firstFrame;
  Stream.music = MusicStream{};
  Stream.channels = SampleChannels{};
  ChannelCommands.Clear();
}

namespace {

int16_t Saturate(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

void RenderPiece(int16_t* out, uint32_t frames) {
  int32_t* mix = Stream.mix.data();
  std::fill(mix, mix + frames * 2, 0);
  MixMusic(Stream.music, Stream.mixingRate, Stream.frame, mix, frames);
  MixSamples(Stream.channels, mix, frames);
  // Clipped only after everything is summed: 30000 + 10000 becomes 32767 instead of wrapping to a
  // negative sample.
  for (uint32_t i = 0; i < frames * 2; ++i) out[i] = Saturate(mix[i]);
  Stream.frame += frames;
}

}  // namespace

void RenderStream(int16_t* out, uint32_t frames) {
  ChannelCommand command;
  while (ChannelCommands.Pop(command)) ApplyCommand(Stream.channels, command, Stream.mixingRate);
  if (out == nullptr) {
    MixMusic(Stream.music, Stream.mixingRate, Stream.frame, nullptr, frames);
    Stream.frame += frames;
    return;
  }
  while (frames > 0) {
    // The mix buffer holds kMixFrames frames, so 600 frames are rendered as 256, 256 and 88.
    const uint32_t piece = std::min(frames, kMixFrames);
    RenderPiece(out, piece);
    out += piece * 2;
    frames -= piece;
  }
}

}  // namespace sound
