// The sound system as the driver and the parts call it. Every operation that
// fails goes to the error report ("MIDAS Error: " and the message), which
// shuts the sound down and ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sound {

struct Module;

// One consistent (order position, row) pair of the row most recently heard.
struct PlayPosition {
  uint16_t position = 0;
  uint16_t row = 0;
};

void ResetSetupDefaults();
// 1 when a device and its values were confirmed, 0 after Esc.
uint16_t RunSetupMenu();
void Initialise();
void OpenChannels(uint16_t count);
Module* LoadModule(const char* fileName);
void PlayModule(Module* module);
PlayPosition GetPlayPosition();
void StopModule(Module* module);
void FreeModule(Module* module);
void Close();

// Adds a library entry as a sample; returns its instrument handle.
uint16_t LoadLibrarySample(uint16_t library, std::string_view name, uint8_t loop);
void TriggerSample(uint16_t instrument, uint32_t rate, uint16_t volume, int16_t panning);

// Headless only: the sound track as it is rendered, interleaved stereo 16-bit
// frames at CaptureSampleRate(), one call per retrace.
using CaptureSink = void (*)(const int16_t* frames, size_t count, void* context);
void SetCaptureSink(CaptureSink sink, void* context);
uint32_t CaptureSampleRate();

}  // namespace sound
