// How long one pass through a loaded song lasts. The player loops the song,
// so its end never comes by itself; a recording uses this to tell a song
// that ran out from one that is still playing.
#pragma once

namespace sound {

struct Module;

// Seconds from order position 0 to where the song would end or loop; 0 for
// no module.
double SongLengthSeconds(const Module* module);

}  // namespace sound
