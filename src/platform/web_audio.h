// The page's sound: Web Audio on the page's main thread. At every retrace
// the backend pulls the mixed frames that keep the scheduled sound a little
// ahead of what is heard and hands them to the page as one buffer, played
// right after the one before it.
#pragma once

#include <cstdint>

#include "platform/audio.h"

namespace pc {

// The page can play sound (the browser has Web Audio).
bool PageAudioAvailable();
bool OpenPageAudio(const AudioRequest& request);
void ClosePageAudio();
// Tops the scheduled sound up; called once per retrace.
void PumpPageAudio();
// Frames heard before the buffer being pulled, beyond the pull's own buffer.
uint32_t PageAudioFramesAhead();

}  // namespace pc
