// A silent stand-in for the sound system: the music is a row clock of six
// 20 ms ticks per row on the retrace clock.
#include "sound/sound.h"

#include "platform/pc.h"

namespace sound {
namespace {

struct State {
  bool playing = false;
  uint64_t startRetrace = 0;
};
State state;

}  // namespace

struct Module {};

void ResetSetupDefaults() { state = State{}; }
uint16_t RunSetupMenu() { return 1; }
void Initialise() {}
void OpenChannels(uint16_t) {}
Module* LoadModule(const char*) { return new Module; }

void PlayModule(Module*) {
  state.playing = true;
  state.startRetrace = pc::M().retrace;
}

PlayPosition GetPlayPosition() {
  if (!state.playing) return {};
  // A row lasts 0.12 s = 3/25 s; a retrace 1796/125875 s.
  const uint64_t elapsed = pc::M().retrace - state.startRetrace;
  const uint64_t rows = elapsed * pc::kRetraceNumerator * 25u / (pc::kRetraceDenominator * 3u);
  return {static_cast<uint16_t>(rows / 64u), static_cast<uint16_t>(rows % 64u)};
}

void StopModule(Module*) { state.playing = false; }
void FreeModule(Module* module) { delete module; }
void Close() {}

uint16_t LoadLibrarySample(uint16_t, std::string_view, uint8_t) { return 1; }
void TriggerSample(uint16_t, uint32_t, uint16_t, int16_t) {}

}  // namespace sound

namespace sound {
namespace {

CaptureSink captureSink = nullptr;
void* captureContext = nullptr;

}  // namespace

void SetCaptureSink(CaptureSink sink, void* context) {
  captureSink = sink;
  captureContext = context;
}

uint32_t CaptureSampleRate() { return 44100; }

}  // namespace sound
