// The sound side of a backend, kept small and plain: the sound system asks
// which outputs there are, opens one at a mixing rate and hands it a pull
// function; the backend then pulls the mixed frames a buffer at a time, on
// an audio thread of its own (SDL), or in the browser's audio callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// Fills `frames` interleaved stereo 16-bit frames (2 * frames values). Runs
// on the backend's audio thread: never blocks, never allocates.
using AudioPull = void (*)(int16_t* out, uint32_t frames, void* context);

struct AudioRequest {
  std::string output;  // a name that AudioOutputs listed; empty: the system's default
  uint32_t rate = 44100;
  uint32_t bufferFrames = 256;  // frames in every pull
  AudioPull pull = nullptr;
  void* context = nullptr;
};

// What the set-up menu offers: the system's default output when the
// system's sound runs, then the outputs it lists by name (UTF-8).
struct AudioOutputs {
  bool running = false;  // the system's sound runs: its default output can be asked for
  bool found = false;    // it reports an output, or has a default it cannot list
  std::vector<std::string> names;
  // What the menu calls the system's default output.
  std::string defaultLabel = "System default";
};

// What a backend offers. The sound system asks this, never which backend it is.
struct BackendOffers {
  // The retraces follow the wall clock (a window, a web page). Otherwise
  // they are virtual: one period per WaitRetrace, as fast as it goes.
  bool realClock = false;
  // The sound is played on the machine's outputs (ListAudioOutputs,
  // OpenAudio). Otherwise it is rendered per retrace for the capture.
  bool audioOutputs = false;
};

}  // namespace pc
