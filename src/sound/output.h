// Where the rendered stream goes: the backend's playback device (rendered
// on the backend's audio thread), the capture device of a backend without
// audio outputs (rendered per retrace on the show thread and handed to the
// capture sink) or No Sound (rendered silently on the show thread against
// the clock).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "sound/sound.h"

namespace pc {
struct Backend;
}

namespace sound {

enum class OutputKind : uint8_t { kNone, kDevice, kCapture, kSilent };

struct OutputState {
  OutputKind kind = OutputKind::kNone;
  uint32_t mixingRate = 44100;
  // The device: the backend that pulls, and the frames of every pull.
  pc::Backend* device = nullptr;
  uint32_t bufferFrames = 0;
  // The device's timing: frame << 32 | the clock's microseconds (low 32
  // bits) at which that frame is heard.
  std::atomic<uint64_t> anchor{0};
  std::atomic<bool> anchored{false};
  // No Sound: the clock (or the retrace) at which the output opened.
  uint64_t originMicros = 0;
  uint64_t originRetrace = 0;
  bool clockDriven = false;
};

extern OutputState Output;

// Opens the output for `kind`; 0 or a code.
uint16_t OpenOutput(OutputKind kind, const std::string& deviceName, uint32_t mixingRate);
void CloseOutput();
// Holds the renderer off (the device's audio thread) for a moment.
void LockOutput();
void UnlockOutput();
// Under the output lock: the music has started in the stream, or is about
// to stop; on an output that renders ahead, its thread takes it up or lets
// it go.
void OutputMusicStarted();
void OutputMusicStopping();
// The device: publishes the row heard at this moment.
void PublishHeardNow();

// The clock of No Sound and of the device's timing.
uint64_t NowMicros();

// The backend's device (output_device.cpp).
uint16_t OpenDevice(const std::string& deviceName, uint32_t mixingRate);
void CloseDevice();
void LockDevice();
void UnlockDevice();

}  // namespace sound
