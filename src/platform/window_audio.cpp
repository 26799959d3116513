// SDL's audio thread calls for each buffer and the request's pull fills it.
#include "platform/window_audio.h"

#include <SDL.h>

namespace pc {
namespace {

struct SdlAudio {
  SDL_AudioDeviceID device = 0;
  AudioPull pull = nullptr;
  void* context = nullptr;
};
SdlAudio audio;

void Callback(void* userdata, Uint8* bytes, int length) {
  const auto* a = static_cast<const SdlAudio*>(userdata);
  a->pull(reinterpret_cast<int16_t*>(bytes), static_cast<uint32_t>(length) / 4, a->context);
}

}  // namespace

AudioOutputs SdlAudioOutputs() {
  AudioOutputs outputs;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return outputs;
  outputs.running = true;
  // -1: SDL cannot list the devices, but its default may well play.
  const int count = SDL_GetNumAudioDevices(0);
  outputs.found = count != 0;
  for (int i = 0; i < count; ++i) {
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) outputs.names.emplace_back(name);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return outputs;
}

bool OpenSdlAudio(const AudioRequest& request) {
  if (audio.device != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  audio.pull = request.pull;
  audio.context = request.context;
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(request.rate);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = static_cast<Uint16>(request.bufferFrames);
  wanted.callback = &Callback;
  wanted.userdata = &audio;
  // No changes allowed: SDL converts, and every pull is bufferFrames long.
  SDL_AudioSpec obtained{};
  audio.device = SDL_OpenAudioDevice(request.output.empty() ? nullptr : request.output.c_str(), 0,
                                     &wanted, &obtained, 0);
  if (audio.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(audio.device, 0);
  return true;
}

void CloseSdlAudio() {
  if (audio.device == 0) return;
  SDL_CloseAudioDevice(audio.device);
  audio = SdlAudio{};
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioLost() {
  return audio.device != 0 && SDL_GetAudioDeviceStatus(audio.device) == SDL_AUDIO_STOPPED;
}

void LockSdlAudio() { SDL_LockAudioDevice(audio.device); }
void UnlockSdlAudio() { SDL_UnlockAudioDevice(audio.device); }

}  // namespace pc
