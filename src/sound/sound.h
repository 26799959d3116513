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
// Any thread; (0, 0) before the music starts.
PlayPosition GetPlayPosition();
void StopModule(Module* module);
void FreeModule(Module* module);
void Close();

// The error report of a module file that none of the folders holds:
// "MIDAS Error: File does not exist: TUNDRA-1.S3M (looked for in A, B)".
[[noreturn]] void ModuleNotFound(std::string_view fileName, std::string_view folders);

// Adds a library entry as a sample; returns its instrument handle.
uint16_t LoadLibrarySample(uint16_t library, std::string_view name, uint8_t loop);
void TriggerSample(uint16_t instrument, uint32_t rate, uint16_t volume, int16_t panning);

// The headless capture device hands its sound track here: interleaved
// stereo 16-bit frames at CaptureSampleRate(), in order, on the show thread,
// one call per retrace from the retrace listener (retraces that passed
// before Initialise are handed over at Initialise, one call each). After the
// listener of retrace n the frames number floor(n * rate * 1796 / 125875) in
// all, counted from retrace 0, silence before the music starts. nullptr:
// no track is made, only the music's clock runs (the cheapest rendering,
// its rows heard on the same frames). Set before Initialise, kept to Close.
using CaptureSink = void (*)(const int16_t* frames, size_t count, void* context);
void SetCaptureSink(CaptureSink sink, void* context);
// The capture device and No Sound render the module ahead on a thread of
// their own (render_ahead.h), to the same stream and rows, the sample
// channels still mixed at each retrace. Off unless asked for; a build
// without threads ignores it. Set before Initialise, kept to Close.
void SetRenderAhead(bool ahead);
// The frames of the capture device's track after the listener of retrace n.
uint64_t CaptureTrackFrames(uint64_t retrace);
// The capture device's mixing rate: the set-up value (44100 Hz unless the
// set-up menu chose another), fixed from Initialise to Close.
uint32_t CaptureSampleRate();

// The clock of No Sound and of the device's timing, in microseconds, never
// going back. nullptr: the backend's clock, which stands while the show is
// paused (No Sound on the headless backend then follows the retraces).
using Clock = uint64_t (*)(void* context);
void SetClock(Clock clock, void* context);

// A fresh sound system: everything open is closed and released, set-up
// values at their defaults, the sample channel round robin at 0. The capture
// sink, the rendering ahead and the clock stay.
void ResetSoundState();

}  // namespace sound
