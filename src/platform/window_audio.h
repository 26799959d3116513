// The window backend's sound: SDL's playback devices.
#pragma once

#include "platform/audio.h"

namespace pc {

// SDL's playback devices, asked afresh each time.
AudioOutputs SdlAudioOutputs();
// One device at a time: SDL's audio thread pulls each buffer.
bool OpenSdlAudio(const AudioRequest& request);
// Waits for the audio thread to end.
void CloseSdlAudio();
// The open device was removed (SDL stopped it): it pulls no more.
bool SdlAudioLost();
void LockSdlAudio();
void UnlockSdlAudio();

}  // namespace pc
