// A Scream Tracker 3 module checked against its file's size before the player
// takes it: the player would load a module cut short without a word and play
// silence where its patterns and samples should be.
#pragma once

#include <cstdint>
#include <span>

namespace sound {

// The largest module file the sound system reads; a larger one does not fit
// its memory.
inline constexpr uint64_t kLargestModuleBytes = 16 * 1024 * 1024;

// kOk when the header, the order list, every instrument and pattern and every
// sample's data lie inside the file; kFileReadError when any of them reaches
// past its end (a file shorter than the header too); kInvalidModule when the
// header is not a Scream Tracker 3 one.
uint16_t CheckS3mModule(std::span<const uint8_t> file);

}  // namespace sound
