/*
 * Packs order position and row together: position 3, row 5 gives 197.
 */
#include "driver/music_time.h"

#include "sound/sound.h"

namespace driver {

uint32_t GetMusicTime() {
  const sound::PlayPosition p = sound::GetPlayPosition();
  return static_cast<uint16_t>(p.position * 64u + p.row);
}

}  // namespace driver
