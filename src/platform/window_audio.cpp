// SDL's audio thread calls for each buffer and the request's pull fills it.
#include "platform/window_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

namespace pc {
namespace {

struct SdlAudio {
  SDL_AudioDeviceID device = 0;
  AudioPull pull = nullptr;
  void* context = nullptr;
};
SdlAudio audio;

// What the listener hears, set by the window's keys, kept across devices.
std::atomic<bool> paused{false};
std::atomic<uint32_t> gain{kFullGain};

// Paused, nothing is pulled: the stream and the music stand where they are.
// The gain scales what was mixed, on its way out.
void Callback(void* userdata, Uint8* bytes, int length) {
  if (paused.load(std::memory_order_acquire)) {
    std::memset(bytes, 0, static_cast<size_t>(length));
    return;
  }
  const auto* a = static_cast<const SdlAudio*>(userdata);
  auto* samples = reinterpret_cast<int16_t*>(bytes);
  const uint32_t frames = static_cast<uint32_t>(length) / 4;
  a->pull(samples, frames, a->context);
  const auto g = static_cast<int32_t>(gain.load(std::memory_order_relaxed));
  if (g == kFullGain) return;
  for (uint32_t i = 0; i < frames * 2; ++i) {
    samples[i] = static_cast<int16_t>(samples[i] * g / kFullGain);
  }
}

// ALSA's own cards. Without one, every driver that plays through ALSA (alsa,
// sndio) can only fail, and ALSA says so at length on standard error.
bool AlsaHasCard() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
    if (entry.path().filename().string().starts_with("pcmC")) return true;
  }
  return false;
}

// What can still play without a card: a sound server.
constexpr std::string_view kSoundServers[] = {"pulseaudio", "pipewire", "jack"};

}  // namespace

void PreferWorkingAudioDrivers() {
  if (SDL_GetHint(SDL_HINT_AUDIODRIVER) != nullptr || AlsaHasCard()) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string_view name = SDL_GetAudioDriver(i);
    if (std::find(std::begin(kSoundServers), std::end(kSoundServers), name) ==
        std::end(kSoundServers)) {
      continue;
    }
    drivers += (drivers.empty() ? "" : ",") + std::string(name);
  }
  // None: SDL's audio does not start, and the set-up menu offers No Sound.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.empty() ? "none" : drivers.c_str());
}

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
void PauseSdlAudio(bool pause) { paused.store(pause, std::memory_order_release); }
void SetSdlAudioGain(uint32_t g) { gain.store(g, std::memory_order_relaxed); }

void LockSdlAudio() { SDL_LockAudioDevice(audio.device); }
void UnlockSdlAudio() { SDL_UnlockAudioDevice(audio.device); }

}  // namespace pc
