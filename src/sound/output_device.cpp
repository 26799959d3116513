// The SDL playback device: SDL's audio thread calls for each buffer; the
// callback renders it and notes when its first frame will be heard.
#include <SDL.h>

#include "sound/error_report.h"
#include "sound/output.h"
#include "sound/row_log.h"
#include "sound/stream.h"

namespace sound {
namespace {

// About 5 ms per buffer, so that the heard row is known that closely.
uint16_t BufferFramesFor(uint32_t mixingRate) { return mixingRate >= 44100 ? 256 : 128; }

// The buffer being filled is heard once the one playing now has been: the
// device plays `bufferFrames` frames ahead of what is rendered.
void AudioCallback(void*, Uint8* bytes, int length) {
  const uint32_t frames = static_cast<uint32_t>(length) / 4;
  const uint64_t now = NowMicros();
  const uint32_t first = Stream.frame;
  const uint64_t heardAt =
      now + static_cast<uint64_t>(Output.bufferFrames) * 1000000u / Output.mixingRate;
  Output.anchor.store(static_cast<uint64_t>(first) << 32 | static_cast<uint32_t>(heardAt),
                      std::memory_order_release);
  Output.anchored.store(true, std::memory_order_release);
  RenderStream(reinterpret_cast<int16_t*>(bytes), frames);
  PublishHeard(first - Output.bufferFrames);
}

}  // namespace

uint16_t OpenDevice(const std::string& deviceName, uint32_t mixingRate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return kHardwareFailure;
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(mixingRate);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = BufferFramesFor(mixingRate);
  wanted.callback = &AudioCallback;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(
      deviceName.empty() ? nullptr : deviceName.c_str(), 0, &wanted, &obtained, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return kHardwareFailure;
  }
  Output.deviceId = id;
  Output.bufferFrames = obtained.samples;
  SDL_PauseAudioDevice(id, 0);
  return kOk;
}

void CloseDevice() {
  SDL_CloseAudioDevice(Output.deviceId);  // waits for the audio thread to end
  Output.deviceId = 0;
  Output.anchored.store(false);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void LockDevice() { SDL_LockAudioDevice(Output.deviceId); }
void UnlockDevice() { SDL_UnlockAudioDevice(Output.deviceId); }

}  // namespace sound
