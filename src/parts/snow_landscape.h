// The snow landscape, the show's central scene: a camera circling a lit tree
// in falling snow, with a scrolling panorama, the credits in the opening run
// and palette fades on rows of the music.
#pragma once

#include <cstdint>

#include "parts/credit_lines.h"
#include "parts/parts.h"
#include "parts/snow_scene.h"

namespace parts {

// Palette brightness (256 = full) and glow level with their per-frame steps.
// They carry over from one run to the next.
extern int16_t PaletteLevel;
extern int16_t PaletteStep;
extern int16_t GlowLevel;
extern int16_t GlowStep;

// The arguments of one run.
struct SnowArguments {
  int32_t endTime;
  int32_t fadeRow;
  int32_t fadeStep;
  const uint8_t* picture;  // 768-byte palette, then 70 rows of 640 pixels
  uint8_t growLights;
  uint8_t firstCredit;
};

// The values of one run besides its scene.
struct SnowRun {
  int32_t sceneTime;
  int32_t syncRow;      // follows MusicTime one row per frame at most
  int32_t previousRow;  // the SyncRow of the previous frame
  uint8_t creditIndex;
  uint16_t key;
  int16_t yaw;  // of the previous frame
};

// Sets the program-wide values for the run and starts its own at the given
// MusicTime.
SnowRun StartSnowRun(const SnowArguments& arguments, uint32_t musicTime);

// The music bookkeeping of a frame at the given MusicTime: SyncRow, the fade,
// the credit line's start and fade-out, the glow. Returns this frame's credit.
const Credit& FollowMusic(const SnowArguments& arguments, SnowRun& run, uint32_t musicTime);

// One frame after its two tests, up to its presentation: the bookkeeping at
// the given MusicTime, the palette, the key, and the whole scene drawn into
// WorkScreen.
void DrawSnowFrame(const SnowArguments& arguments, SnowRun& run, SnowScene& scene,
                   uint32_t musicTime);

// A whole run on the given clock.
void RunSnowLandscape(const SnowArguments& arguments, uint32_t (*clock)());

}  // namespace parts
