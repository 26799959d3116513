// The snow landscape, the show's central scene: a camera circling a lit tree
// in falling snow, with a scrolling panorama, the credits in the opening run
// and palette fades on rows of the music. This file holds the run and its
// frame; the scene's pieces are in snow_landscape_scene.cpp.
#include <cstring>
#include <memory>

#include "display/graphics.h"
#include "driver/music_time.h"
#include "parts/part_loop.h"
#include "parts/parts.h"
#include "parts/snow_landscape_internal.h"

namespace parts {

void SnowLandscapePart(int32_t endTime, int32_t fadeRow, int32_t fadeStep, uint8_t* picture,
                       uint8_t growLights, uint8_t firstCredit) {
  snow_landscape::RunSnowLandscape({endTime, fadeRow, fadeStep, picture, growLights, firstCredit},
                                   driver::GetMusicTime);
}

// Without this call a run starts from the levels and steps the last one left, since StartSnowRun
// sets some of them only under conditions.
void ResetSnowLandscapeState() {
  using namespace snow_landscape;
  PaletteLevel = 0;
  PaletteStep = 0;
  GlowLevel = 0;
  GlowStep = 0;
  credit_lines::ResetCreditState();
}

namespace snow_landscape {

// The clock is passed in, so a run can follow a time source other than the music driver.
void RunSnowLandscape(const SnowArguments& arguments, uint32_t (*clock)()) {
  part_loop::StartOnBlankScreen();
  const auto scene = std::make_unique<SnowScene>();
  BuildSnowScene(*scene);
  SnowRun run = StartSnowRun(arguments, clock());
  while (part_loop::GoesOn(run.key, arguments.endTime, clock)) {
    StepAndDrawFrame(arguments, run, *scene, clock());
    display::WaitRetrace();
    display::FlipChanged();
    ClearForNextFrame();
  }
  // ClearForNextFrame leaves the panorama's rows standing, so the page is cleared in full at the
  // end.
  display::ClearWorkScreen();
}

// Clears the rows above the panorama and the bytes past the visible screen, up to 64 KB in all.
// The rows between are skipped, as DrawPanorama runs again in each frame.
void ClearForNextFrame() {
  uint8_t* page = display::WorkScreen->data();
  std::memset(page, 0, kPanoramaTop * 320u);
  std::memset(page + display::ScreenBytes, 0, 65536u - display::ScreenBytes);
}

void StepAndDrawFrame(const SnowArguments& arguments, SnowRun& run, SnowScene& scene,
                      uint32_t musicTime) {
  // Comes first because it moves PaletteLevel and GlowLevel, which the palette and the lights
  // below use.
  const Credit& credit = FollowMusic(arguments, run, musicTime);
  ScalePalette(arguments.picture, PaletteLevel, scene.palette.data());
  display::SetPaletteDirect(scene.palette.data());
  // Saved only after FollowMusic has compared the two rows; earlier, no row would ever look new
  // and the credits would stand still.
  run.previousRow = run.syncRow;
  run.key = part_loop::ReadFrameKey();
  const Camera camera = PlaceCamera(run.sceneTime, run.key, run.yaw);
  run.yaw = camera.yaw;
  ViewScene(scene, camera, run.sceneTime);
  DrawPanorama(arguments.picture, camera.yaw);
  credit_lines::DrawCreditLine(credit);
  DrawSplitSnow(scene.flakeView, kFlakeCount);
  landscape_tree::DrawTree(scene.treeView.data(), scene.weights.data(), scene.segmentCount);
  DrawPreparedLights(scene.lights.data(), GlowFor(scene, GlowLevel));
  // Moves the flakes after drawing, so the new positions show from the next frame on.
  FallSnow(scene.flakes.data(), kFlakeCount);
  run.sceneTime += 3;
}

int16_t PaletteLevel = 0;
int16_t PaletteStep = 0;
int16_t GlowLevel = 0;
int16_t GlowStep = 0;

namespace {

using credit_lines::CreditLevel;
using credit_lines::CreditStep;

constexpr int32_t kCreditPeriod = 21;   // rows from one credit line to the next
constexpr int32_t kCreditFadeRow = 15;  // rows after its start a line fades out
constexpr uint8_t kRestingCredit = credit_lines::kCreditCount - 1;

void FollowCredits(SnowRun& run) {
  // A row can last several frames; without this test the credit would advance in each of them.
  if (run.syncRow == run.previousRow) return;
  // Row 21 starts a line and row 36 fades it out. A negative row gives a phase of 0 or less, so -1
  // matches neither case.
  const int32_t phase = run.syncRow % kCreditPeriod;  // the sign of the dividend
  if (phase == 0) {
    run.creditIndex = static_cast<uint8_t>(run.creditIndex + 1);
    CreditLevel = 0;
    CreditStep = 6;
  }
  if (phase == kCreditFadeRow) {
    CreditLevel = 32;
    CreditStep = -6;
  }
}

// Runs before the steps are added, so a fade stops one frame after it passes its limit. The glow,
// growing by 3 from 512, stops at 512 + 3 * 171 = 1025.
void StopFinishedFades() {
  if (PaletteLevel < 0) PaletteStep = 0;
  if (PaletteLevel > 256) {
    PaletteLevel = 256;
    PaletteStep = 0;
  }
  if (GlowLevel >= 1024) GlowStep = 0;
}

}  // namespace

SnowRun StartSnowRun(const SnowArguments& arguments, uint32_t musicTime) {
  if (arguments.growLights != 0) GlowStep = 3;
  GlowLevel = 512;
  // A run that fades out, or has no fade, starts bright; one with a positive step starts from the
  // level left before.
  if (arguments.fadeStep <= 0) PaletteLevel = 255;
  SnowRun run{};
  run.sceneTime = 0;
  run.key = 0;
  // One row back, so the first FollowMusic steps onto the starting row itself.
  run.syncRow = static_cast<int32_t>(musicTime) - 1;
  run.previousRow = -1;
  run.creditIndex = arguments.firstCredit;
  return run;
}

const Credit& FollowMusic(const SnowArguments& arguments, SnowRun& run, uint32_t musicTime) {
  // Moves one row at a time even when the music is further ahead, so the equality tests for the
  // fade and the credits never miss a row.
  if (static_cast<int32_t>(musicTime) > run.syncRow) ++run.syncRow;
  if (run.syncRow == arguments.fadeRow) PaletteStep = static_cast<int16_t>(arguments.fadeStep);
  FollowCredits(run);
  StopFinishedFades();
  // Past the table's end the index returns to the last entry, which then stays for the rest of the
  // run.
  if (run.creditIndex >= credit_lines::kCreditCount) run.creditIndex = kRestingCredit;
  PaletteLevel = static_cast<int16_t>(PaletteLevel + PaletteStep);
  GlowLevel = static_cast<int16_t>(GlowLevel + GlowStep);
  return credit_lines::CreditTable[run.creditIndex];
}

}  // namespace snow_landscape
}  // namespace parts
