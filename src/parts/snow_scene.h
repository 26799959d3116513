// The scene of the snow landscape: the flakes, the tree and the lights that
// one run builds, the camera that circles the tree, and the pieces of a frame
// that draw them.
#pragma once

#include <array>
#include <cstdint>

#include "parts/landscape_tree.h"
#include "parts/point_transforms.h"
#include "parts/sparkle_glow.h"

namespace parts {

inline constexpr uint16_t kFlakeCount = 1500;
inline constexpr uint16_t kLightCount = 20;
inline constexpr uint16_t kPaletteBytes = 768;
inline constexpr uint16_t kPanoramaWidth = 640;
inline constexpr uint16_t kPanoramaTop = 70;
inline constexpr uint16_t kPanoramaRows = 70;
inline constexpr uint16_t kGroundTop = 140;
inline constexpr uint8_t kGroundColour = 24;

// A flake's world position: x and z across the ground, y upward, the tree's
// foot at the origin.
using Flake = Point3;

// Everything a run builds at its start and releases at its end.
struct SnowScene {
  std::array<Flake, kFlakeCount> flakes;
  std::array<Point3, kFlakeCount> flakeView;
  std::array<TreeSegment, kTreeCapacity> tree;
  std::array<TreeSegment, kTreeCapacity> treeView;
  std::array<SegmentWeight, kTreeCapacity> weights;
  uint16_t segmentCount;
  std::array<int16_t, kLightCount> lightPhase;
  std::array<Point3, kLightCount> lights;  // recomputed every frame, then turned in place
  SparkleSprite sprite;
  std::array<uint8_t, kPaletteBytes> palette;  // 6-bit DAC values
};

// The sprite, then the flakes, the tree and the light phases, with their
// Random draws in this order.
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
void DrawFlakes(const Point3* view, uint16_t count);
void DrawLights(const Point3* view, const uint8_t* sprite, int16_t glow);
// Every flake falls 3 units; one that reaches the ground starts again at the top.
void FallSnow(Flake* flakes, uint16_t count);

}  // namespace parts
