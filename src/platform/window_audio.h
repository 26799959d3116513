// The window backend's sound: SDL's playback devices.
#pragma once

#include "platform/audio.h"

namespace pc {

// Before SDL's audio starts: without a card for ALSA, and unless the user
// named a driver, SDL tries only the sound servers' drivers.
void PreferWorkingAudioDrivers();
// SDL's playback devices, asked afresh each time.
AudioOutputs SdlAudioOutputs();
// One device at a time: SDL's audio thread pulls each buffer.
bool OpenSdlAudio(const AudioRequest& request);
// Waits for the audio thread to end.
void CloseSdlAudio();
// The open device was removed (SDL stopped it): it pulls no more.
bool SdlAudioLost();
void LockSdlAudio();
// Paused, the device plays silence and pulls nothing, until resumed.
void PauseSdlAudio(bool pause);
// The output's volume after the mix, in 1/256: 0 silent, kFullGain as mixed.
inline constexpr uint32_t kFullGain = 256;
void SetSdlAudioGain(uint32_t gain);
void UnlockSdlAudio();

}  // namespace pc
