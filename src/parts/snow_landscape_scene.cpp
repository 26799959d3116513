// The scene of the snow landscape: the flakes, the tree and the lights that
// one run builds, the camera that circles the tree, and the pieces of a frame
// that draw them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "display/graphics.h"
#include "display/wide_clones.h"
#include "driver/random.h"
#include "parts/rounding.h"
#include "parts/snow_landscape_internal.h"
#include "platform/key_codes.h"

namespace parts::snow_landscape {
namespace {

using point_transforms::SmallQuotient;

constexpr double kPi = std::numbers::pi;

int16_t Round16(double v) { return static_cast<int16_t>(RoundHalfAway(v)); }

// A flake somewhere in the circle of radius 2200 around the tree's axis; x and
// z take separate random radii.
void PlaceFlakeAcross(Point3& flake) {
  const double a = driver::Random(32768) * 2 * kPi / 32768;
  flake.x = Round16(std::sin(a) * driver::Random(2200));
  flake.z = Round16(std::cos(a) * driver::Random(2200));
}

struct CameraKey {
  uint16_t code;
  int16_t Camera::*axis;
  int16_t change;
};
constexpr CameraKey kCameraKeys[] = {
    {pc::kKeyUp, &Camera::cz, 10},     {pc::kKeyDown, &Camera::cz, -10},
    {pc::kKeyRight, &Camera::cx, -10}, {pc::kKeyLeft, &Camera::cx, 10},
    {pc::kKeyPageUp, &Camera::cy, 10}, {pc::kKeyPageDown, &Camera::cy, -10},
};

void NudgeCamera(Camera& camera, uint16_t key) {
  for (const CameraKey& k : kCameraKeys) {
    if (k.code == key) camera.*k.axis = static_cast<int16_t>(camera.*k.axis + k.change);
  }
}

// A point's screen position in 32 bits, the low 16 bits kept as signed values.
struct Projected {
  int16_t x;
  int16_t y;
};
Projected Project(const Point3& p, int32_t horizon) {
  return {static_cast<int16_t>(int32_t{p.x} * 128 / p.z + 160),
          static_cast<int16_t>(horizon - int32_t{p.y} * 128 / p.z)};
}

// Where and how a batch of flakes lands, from their split coordinates: a
// flake on the screen between rows 76 and 199 sets its pixel to 31 (keep 0),
// one on rows 1 to 75 raises it to its level 32 - z / 100, at least 0 (keep
// 255). One elsewhere or behind the camera rewrites a byte of the page past
// the screen as it is (colour 0, keep 255), a byte of its own, so that no
// chain of stores and loads through one address forms. A lane each, so that
// it vectorises.
constexpr uint16_t kFlakeBatch = 256;
static_assert(display::ScreenBytes + kFlakeBatch <= 65536);
struct FlakeMarks {
  std::array<uint16_t, kFlakeBatch> offset;
  std::array<uint8_t, kFlakeBatch> colour;
  std::array<uint8_t, kFlakeBatch> keep;
};

WIDE_CLONES void MarkFlakes(const int16_t* __restrict x, const int16_t* __restrict y,
                            const int16_t* __restrict z, uint32_t count, FlakeMarks& marks) {
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t depth = z[i] > 0 ? z[i] : 1;
    const auto sx = static_cast<int16_t>(SmallQuotient(x[i] * 128, depth) + 160);
    const auto sy = static_cast<int16_t>(110 - SmallQuotient(y[i] * 128, depth));
    const bool across = (z[i] > 0) & (sx > 0) & (sx < 320);
    const bool landscape = across & (sy > 75) & (sy < 200);
    const bool sky = across & (sy > 0) & (sy <= 75);
    const auto level = static_cast<int16_t>(std::max(32 - z[i] / 100, 0));
    const auto unseen = static_cast<uint16_t>(display::ScreenBytes + i);
    marks.offset[i] = (landscape | sky) ? static_cast<uint16_t>(sy * 320 + sx) : unseen;
    marks.colour[i] = landscape ? 31 : sky ? static_cast<uint8_t>(level) : 0;
    marks.keep[i] = landscape ? 0 : 255;
  }
}

// The marks, each a raise of its pixel to the colour over the kept bits,
// without a branch. A pixel of the landscape takes 31 from every flake on it
// and one of the sky the greatest of their levels, so the flakes' order does
// not matter and the marks go in the split's order, the padding's marks
// leaving bytes past the screen as they are.
void PlotFlakes(const FlakeMarks& marks, uint32_t count) {
  uint8_t* page = display::WorkScreen->data();
  for (uint32_t j = 0; j < count; ++j) {
    uint8_t& pixel = page[marks.offset[j]];
    pixel = std::max<uint8_t>(pixel & marks.keep[j], marks.colour[j]);
  }
}

// The library's copy, not the string move GCC inlines for a copy of at most
// a few hundred bytes, slow to start.
__attribute__((noinline)) void CopySpan(uint8_t* __restrict dst, const uint8_t* __restrict src,
                                        uint32_t n) {
  std::memcpy(dst, src, n);
}

void FallOneByOne(Point3* flakes, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    Point3& flake = flakes[i];
    flake.y = static_cast<int16_t>(flake.y - 3);
    if (flake.y <= 0) {
      PlaceFlakeAcross(flake);
      flake.y = 2000;
    }
  }
}

}  // namespace

void BuildSnowScene(SnowScene& scene) {
  sparkle_glow::BuildSparkleSprite(scene.sprite.data());
  for (Point3& flake : scene.flakes) {
    PlaceFlakeAcross(flake);
    flake.y = static_cast<int16_t>(driver::Random(2000));
  }
  scene.segmentCount = landscape_tree::BuildTree(scene.tree.data(), scene.weights.data());
  for (int16_t& phase : scene.lightPhase) phase = static_cast<int16_t>(driver::Random(32767));
  scene.preparedGlow = kNoGlowPrepared;
}

int16_t FaceTree(int16_t cx, int16_t cz, int16_t previousYaw) {
  const int16_t dx = static_cast<int16_t>(-cx);
  const int16_t dz = static_cast<int16_t>(-cz);
  double b;
  if (dz != 0) {
    b = std::atan(static_cast<double>(dx) / static_cast<double>(dz));
  } else if (dx > 0) {
    b = 3 * kPi / 2;
  } else if (dx < 0) {
    b = kPi / 2;
  } else {
    return previousYaw;
  }
  b = b + 2 * kPi;
  if (dz > 0) b = b + kPi;
  return static_cast<int16_t>(Round16(b * 1024 / (2 * kPi)) + 1024);
}

Camera PlaceCamera(int32_t sceneTime, uint16_t key, int16_t previousYaw) {
  const double t = sceneTime;
  Camera camera{};
  camera.cx = static_cast<int16_t>(Round16(std::sin((t + 300) / (118 * kPi)) * 500) +
                                   Round16(std::sin(t / (40 * kPi)) * 600));
  camera.cy = static_cast<int16_t>(Round16(std::sin(t / (36 * kPi)) * 100) + 250);
  camera.cz = Round16(std::sin(t / (34 * kPi)) * 600);
  NudgeCamera(camera, key);
  camera.yaw = FaceTree(camera.cx, camera.cz, previousYaw);
  return camera;
}

namespace {

// sin(index) of a light's height swing, for the scene's lights worked out once.
double Swing(int32_t index) {
  static const std::array<double, kLightCount> kSwings = [] {
    std::array<double, kLightCount> swings{};
    for (uint16_t i = 0; i < kLightCount; ++i) swings[i] = std::sin(static_cast<double>(i));
    return swings;
  }();
  if (index >= 0 && index < kLightCount) return kSwings[static_cast<uint32_t>(index)];
  return std::sin(static_cast<double>(index));
}

}  // namespace

Point3 LightPosition(int16_t phase, int32_t index, int32_t sceneTime) {
  const int32_t p = phase;
  const int32_t P = static_cast<int16_t>(5 * p);
  const int32_t Q = static_cast<int16_t>(4 * p);
  const int32_t k = index % 5 + 1;
  const int32_t t = sceneTime;
  const int32_t kt = k * t;
  Point3 light;
  light.x = Round16(std::sin((P + t) / 100.0) * 200);
  light.z = Round16(std::cos((P + kt / 5.0) / 100.0) * 200);
  light.y =
      Round16(std::cos((Q + kt / 4.0) * (k / 5.0 + 1.07) / 100) * (Swing(index) * 100 + 100) + 200);
  return light;
}

int16_t LightScale(int16_t z) {
  int16_t size = static_cast<int16_t>(128000 / int32_t{z});
  if (size < 32) size = 32;
  if (size > 512) size = 512;
  return size;
}

void ScalePalette(const uint8_t* picture, int16_t level, uint8_t* palette) {
  for (uint16_t n = 0; n < kPaletteBytes; ++n) {
    const int16_t component = static_cast<int16_t>(picture[n] >> 2);
    const int16_t scaled = static_cast<int16_t>(component * level);
    palette[n] = static_cast<uint8_t>(scaled / 256);
  }
}

void ViewScene(SnowScene& scene, const Camera& camera, int32_t sceneTime) {
  for (uint16_t i = 0; i < kLightCount; ++i) {
    scene.lights[i] = LightPosition(scene.lightPhase[i], i, sceneTime);
  }
  const int16_t dx = static_cast<int16_t>(-camera.cx);
  const int16_t dy = static_cast<int16_t>(-camera.cy);
  const int16_t dz = camera.cz;
  const point_transforms::Move move{dx, dy, dz, camera.yaw};
  FlakeView& view = scene.flakeView;
  point_transforms::ViewSplitPoints(scene.flakes.data(), kFlakeCount, move, view.x.data(),
                                    view.y.data(), view.z.data());
  point_transforms::ViewPoints(landscape_tree::SegmentPoints(scene.tree.data()),
                               landscape_tree::SegmentPoints(scene.treeView.data()),
                               static_cast<uint16_t>(2 * scene.segmentCount), move);
  point_transforms::ViewPoints(scene.lights.data(), scene.lights.data(), kLightCount, move);
}

void DrawPanorama(const uint8_t* picture, int16_t yaw) {
  const int32_t s = RoundHalfAway(32768 - yaw * 640 / 1024.0) % kPanoramaWidth;
  const uint32_t first = kPanoramaWidth - static_cast<uint32_t>(s);
  const uint8_t* pixels = picture + kPaletteBytes;
  uint8_t* screen = display::WorkScreen->data();
  const uint32_t left = std::min<uint32_t>(first, 320);
  for (uint32_t r = 0; r < kPanoramaRows; ++r) {
    const uint8_t* row = pixels + r * kPanoramaWidth;
    uint8_t* line = screen + (kPanoramaTop + r) * 320u;
    CopySpan(line, row + s, left);
    CopySpan(line + left, row, 320 - left);
  }
  display::FillSpan(0, kGroundTop, (200 - kGroundTop) * 320u, kGroundColour);
}

void DrawSplitSnow(const FlakeView& view, uint16_t count) {
  FlakeMarks marks;
  const uint32_t rounded = (count + 7u) & ~7u;
  for (uint32_t start = 0; start < rounded; start += kFlakeBatch) {
    const uint32_t n = std::min<uint32_t>(kFlakeBatch, rounded - start);
    MarkFlakes(view.x.data() + start, view.y.data() + start, view.z.data() + start, n, marks);
    PlotFlakes(marks, n);
  }
}

sparkle_glow::GlowScales& GlowFor(SnowScene& scene, int16_t glow) {
  if (scene.preparedGlow != glow) {
    sparkle_glow::PrepareGlowScales(scene.sprite.data(), glow, scene.glow);
    scene.preparedGlow = glow;
  }
  return scene.glow;
}

namespace {

// Where light i at p is drawn, if it is: its top-left corner, scale and bank.
struct LightPlace {
  int16_t x, y, scale, bank;
};

bool PlaceLight(const Point3& p, uint16_t i, LightPlace& place) {
  if (p.z <= 0) return false;
  const Projected s = Project(p, 100);
  if (s.x <= 10 || s.x >= 310 || s.y <= 10 || s.y >= 190) return false;
  const int16_t size = LightScale(p.z);
  const int16_t off = static_cast<int16_t>(size * 32 / 256);
  place = {static_cast<int16_t>(s.x - off), static_cast<int16_t>(s.y - off), size,
           static_cast<int16_t>((i & 3) + 1)};
  return true;
}

}  // namespace

// Every light placed and its drawing asked for first, so that the memory
// brings them in together.
void DrawPreparedLights(const Point3* view, sparkle_glow::GlowScales& scales) {
  std::array<LightPlace, kLightCount> places;
  uint16_t count = 0;
  for (uint16_t i = 0; i < kLightCount; ++i) {
    if (!PlaceLight(view[i], i, places[count])) continue;
    sparkle_glow::FetchScale(scales, places[count].scale);
    ++count;
  }
  for (uint16_t i = 0; i < count; ++i) {
    const LightPlace& place = places[i];
    sparkle_glow::BlendGlowAtScale(scales, place.x, place.y, place.scale, place.bank);
  }
}

// Eight flakes at a time where none of them reaches the ground, one after
// the other in a group where one does, so that the new places take their
// Random draws in the flakes' order: only those groups draw, in order.
void FallSnow(Point3* flakes, uint16_t count) {
  std::array<uint16_t, kFlakeCount / 8> stopped;
  const auto groups = static_cast<uint16_t>(std::min<uint32_t>(count / 8u, stopped.size()));
  const uint16_t n = point_transforms::LowerGroups(flakes, groups, 3, stopped.data());
  for (uint16_t k = 0; k < n; ++k) FallOneByOne(flakes + 8u * stopped[k], 8);
  const auto i = static_cast<uint16_t>(8u * groups);
  FallOneByOne(flakes + i, static_cast<uint16_t>(count - i));
}

}  // namespace parts::snow_landscape
