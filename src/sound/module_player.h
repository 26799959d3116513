// The Scream Tracker 3 module player: libopenmpt decodes and mixes the
// module; the player renders it in blocks of 32 frames and notes the order
// position and row that each block begins.
#pragma once

#include <array>
#include <cstdint>

struct openmpt_module;
struct openmpt_module_ext;

namespace sound {

struct Module {
  openmpt_module_ext* extended = nullptr;  // owns the decoder
  openmpt_module* decoder = nullptr;
  uint16_t channels = 0;
  bool played = false;     // played before: rewind on the next play
  bool clockOnly = false;  // the samples muted: the rows' clock alone
};

inline constexpr uint32_t kBlockFrames = 32;

// The playing module inside the rendered stream.
struct MusicStream {
  Module* module = nullptr;
  std::array<int16_t, kBlockFrames * 2> block{};
  uint32_t blockUsed = kBlockFrames;  // frames of `block` already mixed
  uint32_t lastWord = 0xFFFFFFFF;     // the row of the previous block
  bool ahead = false;                 // the blocks come from the ahead thread
};

// Reads and checks the file; 0 and *module set, or a code.
uint16_t ReadModuleFile(const char* fileName, Module** module);
void DestroyModule(Module* module);

// From order position 0, with no end: after the last order the song
// continues at its restart position.
void StartMusic(MusicStream& music, Module* module);
// The module's next block into `block` (kBlockFrames stereo frames; heard
// false: the clock alone, a mono rendering with every sample muted, the
// frames nobody's); returns the row it plays, position << 16 | row.
uint32_t RenderModuleBlock(Module& module, uint32_t mixingRate, bool heard, int16_t* block);
// Adds `frames` frames of the module to `mix` (interleaved stereo), the
// first of them at stream frame `frame`; notes the row starts. With mix
// nullptr, nobody hears the frames: only the rows are noted, from a mono
// rendering with every sample muted. The rows fall on the same frames, since
// their timing depends on the mixing rate alone.
void MixMusic(MusicStream& music, uint32_t mixingRate, uint32_t frame, int32_t* mix,
              uint32_t frames);

}  // namespace sound
