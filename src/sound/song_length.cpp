/*
 * Gives a module's duration as libopenmpt reckons it, or 0 when the module or its decoder is null.
 */
#include "sound/song_length.h"

#include <libopenmpt/libopenmpt.h>

#include "sound/module_player.h"

namespace sound {

double SongLengthSeconds(const Module* module) {
  if (module == nullptr || module->decoder == nullptr) return 0;
  return openmpt_module_get_duration_seconds(module->decoder);
}

}  // namespace sound
