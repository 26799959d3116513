// The pieces of the snow landscape, for the part and its tests: the values
// its three runs hand on to each other, the arguments and state of one run,
// the scene it builds (flakes, tree, lights), the camera circling the tree
// and the steps of a frame. Include it next to "parts/parts.h"; the names
// are in parts::snow_landscape.
#pragma once

#include <array>
#include <cstdint>

#include "parts/credit_lines.h"
#include "parts/landscape_tree.h"
#include "parts/point_transforms.h"
#include "parts/sparkle_glow.h"

namespace parts::snow_landscape {

using credit_lines::Credit;
using landscape_tree::SegmentWeight;
using landscape_tree::TreeSegment;
using point_transforms::Point3;
using sparkle_glow::SparkleSprite;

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

inline constexpr uint16_t kFlakeCount = 1500;
inline constexpr uint16_t kLightCount = 20;
inline constexpr uint16_t kPaletteBytes = 768;
inline constexpr uint16_t kPanoramaWidth = 640;
inline constexpr uint16_t kPanoramaTop = 70;
inline constexpr uint16_t kPanoramaRows = 70;
inline constexpr uint16_t kGroundTop = 140;
inline constexpr uint8_t kGroundColour = 24;

inline constexpr int32_t kNoGlowPrepared = INT32_MIN;

// The flakes as the camera sees them, split into their coordinates in the
// order of point_transforms::SplitPoints.
inline constexpr uint16_t kSplitFlakes = (kFlakeCount + 7u) & ~7u;
struct FlakeView {
  std::array<int16_t, kSplitFlakes> x, y, z;
};

// Everything a run builds at its start and releases at its end.
struct SnowScene {
  // The flakes' world positions: x and z across the ground, y upward, the
  // tree's foot at the origin.
  std::array<Point3, kFlakeCount> flakes;
  FlakeView flakeView;
  std::array<TreeSegment, landscape_tree::kTreeCapacity> tree;
  std::array<TreeSegment, landscape_tree::kTreeCapacity> treeView;
  std::array<SegmentWeight, landscape_tree::kTreeCapacity> weights;
  uint16_t segmentCount;
  std::array<int16_t, kLightCount> lightPhase;
  std::array<Point3, kLightCount> lights;  // recomputed every frame, then turned in place
  SparkleSprite sprite;
  sparkle_glow::GlowScales glow;  // the sprite prepared for the glow level preparedGlow
  int32_t preparedGlow;
  std::array<uint8_t, kPaletteBytes> palette;  // 6-bit DAC values
};

// The sprite, then the flakes, the tree and the light phases, with their
// Random draws in this order; no glow prepared yet.
void BuildSnowScene(SnowScene& scene);

// The camera of a frame; yaw in 1024ths of a turn (plus 1024).
struct Camera {
  int16_t cx;
  int16_t cy;
  int16_t cz;
  int16_t yaw;
};

// The camera at scene time t, nudged by a camera key read in this frame,
// facing the tree's axis. previousYaw is kept when the camera stands on it.
Camera PlaceCamera(int32_t sceneTime, uint16_t key, int16_t previousYaw);
// The yaw that turns the tree's axis straight ahead of a camera at (cx, cz);
// previousYaw when the camera stands on the axis.
int16_t FaceTree(int16_t cx, int16_t cz, int16_t previousYaw);

// Light i's world position at scene time t.
Point3 LightPosition(int16_t phase, int32_t index, int32_t sceneTime);
// The drawn scale of a light at depth z > 0: 32 ... 512.
int16_t LightScale(int16_t z);

// The picture's palette scaled by level / 256 into 6-bit DAC values.
void ScalePalette(const uint8_t* picture, int16_t level, uint8_t* palette);

// Sets the lights for scene time t and moves and turns every point of the
// scene to the camera.
void ViewScene(SnowScene& scene, const Camera& camera, int32_t sceneTime);

void DrawPanorama(const uint8_t* picture, int16_t yaw);
// The first count flakes of the split view, each on the sky's or the
// landscape's rule.
void DrawSplitSnow(const FlakeView& view, uint16_t count);
// The scene's sprite prepared for the glow level with its drawings, prepared
// again only when the level changes.
sparkle_glow::GlowScales& GlowFor(SnowScene& scene, int16_t glow);
// Every light in front of the camera and inside the screen's margin, glowing
// in its bank, from the prepared sprite's drawings.
void DrawPreparedLights(const Point3* view, sparkle_glow::GlowScales& scales);
// Every flake falls 3 units; one that reaches the ground starts again at the top.
void FallSnow(Point3* flakes, uint16_t count);

// One frame after its two tests, up to its presentation: the bookkeeping at
// the given MusicTime, the palette, the frame's key read, the camera, the
// whole scene drawn into WorkScreen, and the snow's fall.
void StepAndDrawFrame(const SnowArguments& arguments, SnowRun& run, SnowScene& scene,
                      uint32_t musicTime);

// After a frame is shown: clears the page where the next frame does not draw
// over every byte first thing, the sky above the panorama and the bytes past
// the screen. The run clears the whole page once it ends.
void ClearForNextFrame();

// A whole run on the given clock: the part procedure on MusicTime.
void RunSnowLandscape(const SnowArguments& arguments, uint32_t (*clock)());

}  // namespace parts::snow_landscape
