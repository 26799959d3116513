// The snow landscape: the scene and its drawing order, the camera and lights,
// the palette fades, the credits and whole runs on test clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "display/graphics.h"
#include "driver/driver.h"
#include "driver/random.h"
#include "fresh_show.h"
#include "part_helpers.h"
#include "parts/parts.h"
#include "parts/rounding.h"
#include "parts/snow_landscape_internal.h"
#include "platform/pc.h"

using namespace parts;
using namespace parts::snow_landscape;
using namespace parts::credit_lines;
using namespace parts::sparkle_glow;

namespace {

// A picture whose palette component n is n mod 256 and whose panorama pixel
// (column c, row r) is (c + r) mod 256, never 0.
std::vector<uint8_t> TestPicture() {
  std::vector<uint8_t> picture(65536, 0);
  for (uint32_t n = 0; n < kPaletteBytes; ++n) picture[n] = static_cast<uint8_t>(n);
  for (uint32_t r = 0; r < kPanoramaRows; ++r) {
    for (uint32_t c = 0; c < kPanoramaWidth; ++c) {
      // Taking mod 255 and then adding 1 gives 1 to 255: columns 0, 254 and 255 of row 0 hold 1,
      // 255 and 1. A zero on the screen therefore can't come from the panorama.
      picture[kPaletteBytes + r * kPanoramaWidth + c] = static_cast<uint8_t>((c + r) % 255 + 1);
    }
  }
  return picture;
}

// Built once and shared by the tests as read-only data; SnowRunning works on its own copy.
const std::vector<uint8_t> kPicture = TestPicture();

// In order: the MusicTime that ends the run, the row where the fade begins, the fade step, the
// picture, whether the lights grow, and the first credit's index. The null picture is enough here
// because these three go to Follow, which draws no panorama.
constexpr SnowArguments Opening() { return {256, 48, 1, nullptr, 0, 0}; }
constexpr SnowArguments Middle() { return {1088, 0, 0, nullptr, 1, 100}; }
constexpr SnowArguments Finale() { return {1279, 1216, -1, nullptr, 0, 100}; }

// ---- the scene -----------------------------------------------------------

TEST(SnowScene, DrawsFlakesTreeAndLightsInOrder) {
  // Values of a separate implementation of the construction.
  driver::RandomSeed = 0;
  // Kept on the heap because the scene holds 1500 flakes besides its other arrays.
  const auto scene = std::make_unique<SnowScene>();
  BuildSnowScene(*scene);
  EXPECT_EQ(scene->flakes[0], (Point3{0, 405, 1894}));
  EXPECT_EQ(scene->flakes[1], (Point3{1462, 323, -101}));
  EXPECT_EQ(scene->flakes[1499], (Point3{4, 1653, 653}));
  EXPECT_EQ(scene->segmentCount, 231);
  EXPECT_EQ(scene->lightPhase[0], 29214);
  EXPECT_EQ(scene->lightPhase[1], 18800);
  EXPECT_EQ(scene->lightPhase[19], 18501);
  // The seed left behind depends on the number of draws, so this catches a missing or extra one
  // anywhere in the construction.
  EXPECT_EQ(driver::RandomSeed, 2425140472u);
  EXPECT_EQ(scene->sprite[16 * 32 + 16], 57);
}

TEST(SnowScene, LightPositionsWrapFiveAndFourTimesThePhase) {
  // Phases above 6553, where 5 x p leaves the 16-bit range.
  const struct {
    // 5 x 6554 = 32770 becomes -32766 in 16 bits, while 4 x 6554 still fits. At 20000 and 32766
    // both products wrap, and at 100 neither does.
    int16_t phase;
    int32_t index, time;
    Point3 expected;
  } cases[] = {
      {6554, 0, 0, {-161, 300, 119}},   {6554, 3, 300, {176, 299, 21}},
      {20000, 7, 999, {152, 48, -200}}, {32766, 19, 4503, {189, 86, -65}},
      {100, 4, 3, {-190, 188, 62}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LightPosition(c.phase, c.index, c.time), c.expected)
        << "phase " << c.phase << " light " << c.index << " time " << c.time;
  }
}

TEST(SnowScene, LightScaleIsTakenAs16BitsBeforeItIsClamped) {
  // The values fit 128000 / depth, cut to a signed 16-bit number and then held between 32 and 512.
  // Depth 2 gives 64000, which reads as -1536 and ends at 32, not 512. Depth 4 gives 32000 and
  // ends at 512, and 251 gives 509.
  const std::pair<int16_t, int16_t> cases[] = {{1, 32},     {2, 32},    {3, 32},
                                               {4, 512},    {250, 512}, {251, 509},
                                               {1000, 128}, {4000, 32}, {5000, 32}};
  for (auto [z, scale] : cases) EXPECT_EQ(LightScale(z), scale) << "depth " << z;
}

TEST(SnowScene, CameraCirclesTheTreeAndKeysNudgeIt) {
  const struct {
    int32_t time;
    Camera expected;
  } path[] = {{0, {362, 250, 0, 2304}},       {3, {379, 253, 17, 2297}},
              {300, {910, 297, 196, 2269}},   {1500, {-848, 314, 597, 1892}},
              {3000, {-321, 348, 112, 1847}}, {6003, {-842, 282, -205, 2777}}};
  for (const auto& p : path) {
    const Camera c = PlaceCamera(p.time, 0, 0);
    EXPECT_EQ(c.cx, p.expected.cx) << p.time;
    EXPECT_EQ(c.cy, p.expected.cy) << p.time;
    EXPECT_EQ(c.cz, p.expected.cz) << p.time;
    EXPECT_EQ(c.yaw, p.expected.yaw) << p.time;
  }
  // The yaw is worked out after the nudge. Up moves cz to 10, so the view turns from 2304 to 2299;
  // left and right move along the line to the tree and the page keys change the height, so their
  // yaw stays. Space stands for a key that moves nothing.
  const struct {
    uint16_t key;
    int16_t cx, cy, cz, yaw;
  } keys[] = {
      {pc::kKeyUp, 362, 250, 10, 2299},    {pc::kKeyDown, 362, 250, -10, 2309},
      {pc::kKeyRight, 352, 250, 0, 2304},  {pc::kKeyLeft, 372, 250, 0, 2304},
      {pc::kKeyPageUp, 362, 260, 0, 2304}, {pc::kKeyPageDown, 362, 240, 0, 2304},
      {pc::kKeySpace, 362, 250, 0, 2304},
  };
  for (const auto& k : keys) {
    const Camera c = PlaceCamera(0, k.key, 0);
    EXPECT_EQ(c.cx, k.cx) << std::hex << k.key;
    EXPECT_EQ(c.cy, k.cy) << std::hex << k.key;
    EXPECT_EQ(c.cz, k.cz) << std::hex << k.key;
    EXPECT_EQ(c.yaw, k.yaw) << std::hex << k.key;
  }
}

TEST(SnowScene, YawFacesTheTreeAndKeepsThePreviousOneOnTheAxis) {
  // A full turn is 1024 units: a quarter turn around the tree, from (0, 100) to (5, 0), takes the
  // yaw from 2048 to 2304. On the axis itself there is no direction, so the third argument comes
  // back.
  const struct {
    int16_t cx, cz, yaw;
  } cases[] = {{0, -100, 2560},  {0, 100, 2048},     {-5, 0, 2816}, {5, 0, 2304},
               {100, 100, 2176}, {-300, -400, 2665}, {0, 0, 1234}};
  for (const auto& c : cases) EXPECT_EQ(FaceTree(c.cx, c.cz, 1234), c.yaw) << c.cx << ", " << c.cz;
}

TEST(SnowScene, AfterTheTransformsTheTreeStandsStraightAhead) {
  for (int32_t t = 0; t < 30000; t += 3) {
    const Camera c = PlaceCamera(t, 0, 0);
    // The yaw stays within one turn of 1024 units, from 1792 to 2816.
    ASSERT_GE(c.yaw, 1792);
    ASSERT_LE(c.yaw, 2816);
    Point3 foot{0, 0, 0};
    // The translation has to come first, because the rotation turns about the origin. cz is added
    // where cx and cy are subtracted: at time 0 the foot moves to (-362, -250, 0), and the yaw of
    // 2304 then brings it to about 362 straight ahead.
    TranslatePoints(&foot, &foot, 1, static_cast<int16_t>(-c.cx), static_cast<int16_t>(-c.cy),
                    c.cz);
    RotatePoints(&foot, &foot, 1, 0, c.yaw, 0);
    // A small offset is left by whole yaw units: one unit moves a point 900 away by about 5.5.
    ASSERT_LE(std::abs(foot.x), 5) << "time " << t;
    ASSERT_GT(foot.z, 0) << "time " << t;
  }
}

TEST(SnowScene, PaletteScalesInSigned16BitsAndTruncates) {
  std::vector<uint8_t> picture(768);
  picture[0] = 255;  // 63 after the shift
  picture[1] = 128;  // 32
  std::vector<uint8_t> palette(768);
  // A component is shifted right by two, multiplied by the level in 16 bits, divided by 256
  // towards zero and stored as a byte. For 255 at level 1000, 63 x 1000 = 63000 reads as -2536,
  // giving -9 and so 247. At -5, -315 / 256 is -1, stored as 255, while at -1 the result is 0.
  const struct {
    int16_t level;
    uint8_t first, second;
  } cases[] = {{256, 63, 32}, {257, 63, 32}, {255, 62, 31}, {128, 31, 16},
               {0, 0, 0},     {-1, 0, 0},    {-5, 255, 0},  {1000, 247, 125}};
  for (const auto& c : cases) {
    ScalePalette(picture.data(), c.level, palette.data());
    EXPECT_EQ(palette[0], c.first) << "level " << c.level;
    EXPECT_EQ(palette[1], c.second) << "level " << c.level;
  }
}

// ---- drawing ---------------------------------------------------------------

struct SnowDrawing : FreshShow {
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
  uint8_t Pixel(int x, int y) {
    return display::GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
  int Changed(uint8_t background) {
    int n = 0;
    // Goes over the whole 65536-byte page, so a stray write below the 64000 visible bytes is
    // counted too. The counter is 32 bits wide because a 16-bit one would never reach the limit.
    for (uint32_t o = 0; o < 65536; ++o)
      n += (*display::WorkScreen)[static_cast<uint16_t>(o)] != background;
    return n;
  }
};

TEST_F(SnowDrawing, PanoramaScrollsWithTheYawOverThePlainGround) {
  // yaw 2300: Round(32768 - 1437.5) mod 640 = 611; yaw 2048: 128. At 630
  // and 639 the row's first piece is shorter than 16 bytes.
  for (auto [yaw, s] :
       {std::pair<int16_t, int>{2300, 611}, {2048, 128}, {1792, 288}, {221, 630}, {206, 639}}) {
    display::ClearWorkScreen();
    DrawPanorama(kPicture.data(), yaw);
    for (int r = 70; r < 140; ++r) {
      for (int k = 0; k < 320; ++k) {
        // The row starts at panorama column s and wraps at 640: at 611 the first piece is 29
        // columns long, at 639 it is a single column.
        ASSERT_EQ(Pixel(k, r), kPicture[768 + (r - 70) * 640 + (s + k) % 640])
            << "yaw " << yaw << " at (" << k << ", " << r << ")";
      }
    }
    // Above row 70 the cleared sky is left alone; from row 140 to the bottom the ground is filled
    // with 24.
    for (int o = 0; o < 70 * 320; ++o) ASSERT_EQ((*display::WorkScreen)[o], 0);
    for (int o = 140 * 320; o < 64000; ++o) ASSERT_EQ((*display::WorkScreen)[o], 24);
  }
}

// The flakes of a view drawn as the show draws them: split, then marked.
void DrawViewedFlakes(const Point3* view, uint16_t count) {
  const auto split = std::make_unique<FlakeView>();
  // The drawing takes the coordinates as three separate arrays, so the points are split before it.
  point_transforms::SplitPoints(view, count, split->x.data(), split->y.data(), split->z.data());
  DrawSplitSnow(*split, count);
}

TEST_F(SnowDrawing, FlakesTakeTheSkyOrTheLandscapeRule) {
  // At depth 1280 a flake's sky level is 32 - 12 = 20; x and y / 10 are its
  // distance from (160, 110) on the screen.
  const struct {
    const char* what;
    // The screen position is truncated: 340 x 128 / 1280 = 34 puts a flake on row 110 - 34 = 76,
    // and 14 x 128 / 50 = 35.84 counts as 35, row 75. At depth 5000 the sky level 32 - 50 is
    // negative and becomes 0.
    Point3 view;
    int x, y;
    uint8_t before, after;
  } cases[] = {
      {"row 76: landscape rule", {0, 340, 1280}, 160, 76, 5, 31},
      {"row 75: sky rule", {0, 350, 1280}, 160, 75, 5, 20},
      {"sky keeps a brighter pixel", {0, 350, 1280}, 160, 75, 25, 25},
      {"close to the camera: 32", {0, 14, 50}, 160, 75, 0, 32},
      {"far: level 0 draws nothing", {0, 3500, 5000}, 160, 21, 0, 0},
      {"landscape row 199", {0, -890, 1280}, 160, 199, 0, 31},
      {"row 200 is not drawn", {0, -900, 1280}, 160, 200, 0, 0},
      {"column 0 is not drawn", {-1600, 0, 1280}, 0, 110, 0, 0},
      {"column 1", {-1590, 0, 1280}, 1, 110, 0, 31},
      {"row 0 is not drawn", {0, 1100, 1280}, 160, 0, 0, 0},
      {"behind the camera", {0, 0, 0}, 160, 110, 0, 0},
  };
  for (const auto& c : cases) {
    display::ClearWorkScreen();
    display::PutPixel(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), c.before);
    DrawViewedFlakes(&c.view, 1);
    EXPECT_EQ(Pixel(c.x, c.y), c.after) << c.what;
    // The comparison yields 1 or 0, so a visible result means exactly one nonzero byte on the
    // page, and an invisible one means none.
    EXPECT_EQ(Changed(0), c.after != 0) << c.what;
  }
}

// A flake drawn the plain way, one after the other.
void PlainFlake(display::Page& page, const Point3& p) {
  // Also keeps the divisions below from a zero depth.
  if (p.z <= 0) return;
  // The product needs 32 bits, but the result is cut to 16, so a flake far outside can wrap back
  // onto the screen: x = 32767 at depth 1 gives 4194336, which becomes column 32. The faster
  // drawing has to match this as well.
  const auto x = static_cast<int16_t>(int32_t{p.x} * 128 / p.z + 160);
  const auto y = static_cast<int16_t>(110 - int32_t{p.y} * 128 / p.z);
  if (x <= 0 || x >= 320) return;
  const uint16_t offset = display::PixelOffset(x, y);
  if (y > 75 && y < 200) page[offset] = 31;
  // The sky keeps the brighter value and the landscape writes a constant, so flakes sharing a
  // pixel give the same picture in any order.
  if (y > 0 && y <= 75) page[offset] = std::max<uint8_t>(page[offset], std::max(32 - p.z / 100, 0));
}

TEST_F(SnowDrawing, FlakesMatchThePlainDrawingOnRandomViews) {
  // The generator's sequence is fixed by the C++ standard, so a failing round can be repeated.
  std::mt19937 gen(8);
  auto expected = std::make_unique<display::Page>();
  for (int round = 0; round < 40; ++round) {
    // Few distinct places, so that flakes land on each other's pixels.
    const int spread = round % 2 ? 40 : 32768;
    std::vector<Point3> view(1 + gen() % 700);
    for (Point3& p : view) {
      // Values in braces are evaluated from left to right, which fixes the draw each coordinate
      // gets.
      p = {static_cast<int16_t>(static_cast<int>(gen() % (2 * spread)) - spread),
           static_cast<int16_t>(static_cast<int>(gen() % (2 * spread)) - spread),
           static_cast<int16_t>(static_cast<int>(gen() % 4000) - 300)};
      // About one flake in fifty gets any 16-bit depth, negative ones included; the others lie
      // between -300 and 3699.
      if (gen() % 50 == 0) p.z = static_cast<int16_t>(gen());
    }
    // Backgrounds from 0 to 39 lie on both sides of the sky levels, which end at 32, so brighter
    // pixels that must survive occur too.
    for (uint8_t& b : display::WorkScreen->bytes) b = static_cast<uint8_t>(gen() % 40);
    *expected = *display::WorkScreen;
    // The expected page was copied before this, so both drawings start from the same background.
    for (const Point3& p : view) PlainFlake(*expected, p);
    DrawViewedFlakes(view.data(), static_cast<uint16_t>(view.size()));
    ASSERT_TRUE(display::WorkScreen->bytes == expected->bytes) << "round " << round;
  }
}

// The lights drawn as the show draws them, from the sprite prepared for the
// glow level.
void DrawLightsAtGlow(const Point3* view, const uint8_t* sprite, int16_t glow) {
  const auto scales = std::make_unique<GlowScales>();
  // The glow level goes into the prepared scales, not into the drawing, so another level needs
  // another preparation.
  PrepareGlowScales(sprite, glow, *scales);
  DrawPreparedLights(view, *scales);
}

TEST_F(SnowDrawing, LightsInsideTheMarginGlowInTheirBanks) {
  SparkleSprite sprite{};
  BuildSparkleSprite(sprite.data());
  // At depth 128 a light is drawn at (x + 160, 100 - y).
  const struct {
    // The limits are strict: at this depth the point may lie on columns 11 to 309 and rows 11 to
    // 189.
    int16_t x, y;
    bool drawn;
  } cases[] = {{-150, 0, false}, {-149, 0, true}, {149, 0, true}, {150, 0, false},
               {0, 90, false},   {0, 89, true},   {0, -89, true}, {0, -90, false}};
  for (const auto& c : cases) {
    display::ClearWorkScreen();
    // The other lights are put behind the camera, so any changed pixel comes from the first one.
    std::vector<Point3> lights(kLightCount, Point3{0, 0, -1});
    lights[0] = {c.x, c.y, 128};
    DrawLightsAtGlow(lights.data(), sprite.data(), 1025);
    EXPECT_EQ(Changed(0) > 0, c.drawn) << c.x << ", " << c.y;
  }
  // Depth 1000: scale 128, a 16 x 16 square ending just above and left of
  // the point; light i glows in bank (i and 3) + 1.
  for (int i = 0; i < 8; ++i) {
    display::ClearWorkScreen();
    std::vector<Point3> lights(kLightCount, Point3{0, 0, -1});
    lights[i] = {0, 0, 1000};  // (160, 100)
    DrawLightsAtGlow(lights.data(), sprite.data(), 1025);
    // (8, 8) shows source (16, 15): 37, a = 19, level 9.
    EXPECT_EQ(Pixel(152, 92), 32 * ((i & 3) + 1) + 9) << "light " << i;
    // The square covers columns 144 to 159 and rows 84 to 99, so the point's own column and row
    // stay empty.
    EXPECT_EQ(Pixel(160, 92), 0);
    EXPECT_EQ(Pixel(152, 100), 0);
  }
  display::ClearWorkScreen();
  std::vector<Point3> lights(kLightCount, Point3{0, 0, 1000});
  // 968 is the level the growing lights have after 152 frames, 512 + 3 x 152.
  DrawLightsAtGlow(lights.data(), sprite.data(), 968);
  EXPECT_EQ(Changed(0), 0) << "no glow below 969";
}

TEST(RoundHalfAway, MatchesTheLibrarysRound) {
  std::mt19937 gen(13);
  // 0.49999999999999994 is the largest double below 0.5; adding 0.5 to it rounds up to 1, so a
  // plain "add a half and cut" would fail here. The two large whole numbers are the limits of
  // int32_t, and the last value is 2^30 plus a tiny fraction.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                -1.5,
                                2.5,
                                -2.5,
                                0.49999999999999994,
                                -0.49999999999999994,
                                2147483647.0,
                                -2147483648.0,
                                4503599627370497.0 / 4194304};
  for (int i = 0; i < 100000; ++i) {
    const double half = static_cast<int>(gen() % 200001) - 100000 + 0.5;
    values.push_back(half);
    values.push_back(std::nextafter(half, 0.0));
    // Twice the value lies further from zero for either sign, so this is the neighbour beyond the
    // half and the line above gives the one before it.
    values.push_back(std::nextafter(half, half * 2));
    // The dividend fits a signed 32-bit number and the divisor is at least 1, so the cast in the
    // check stays in range.
    values.push_back((static_cast<double>(gen()) - 2147483648.0) / (1 + gen() % 100000));
  }
  for (double v : values) ASSERT_EQ(RoundHalfAway(v), static_cast<int32_t>(std::round(v))) << v;
}

TEST(SnowFall, FlakesFallThreeUnitsAndStartAgainAtTheTop) {
  // The heights lie on both sides of the limit: 4 - 3 = 1 still falls, while 3 - 3 = 0 starts
  // again.
  std::vector<Point3> flakes = {{10, 4, 20}, {30, 3, 40}, {-5, 1000, 7}};
  driver::RandomSeed = 0;
  FallSnow(flakes.data(), 3);
  EXPECT_EQ(flakes[0], (Point3{10, 1, 20}));
  // The restart height is fixed at 2000, yet the flake still takes three draws; leaving one out
  // would change the random values that come after.
  EXPECT_EQ(flakes[1].y, 2000);
  EXPECT_EQ(flakes[2], (Point3{-5, 997, 7}));
  // The first flake of a scene from seed 0 takes the same three draws.
  EXPECT_EQ(flakes[1].x, 0);
  EXPECT_EQ(flakes[1].z, 1894);
  EXPECT_EQ(driver::RandomSeed, 3698175007u) << "three draws";
}

// ---- following the music ------------------------------------------------------

// Runs the frame bookkeeping over a list of MusicTime values, one a frame.
struct Follow {
  SnowArguments arguments;
  SnowRun run;
  Follow(const SnowArguments& a, uint32_t startTime)
      : arguments(a), run(StartSnowRun(a, startTime)) {}
  const Credit& Frame(uint32_t musicTime) {
    // The result refers to an entry of CreditTable, so the tests compare addresses to see which
    // line is chosen.
    const Credit& credit = FollowMusic(arguments, run, musicTime);
    // Closes the frame: the row just handled becomes the previous one before the next call.
    run.previousRow = run.syncRow;
    return credit;
  }
};

TEST(SnowMusic, TheOpeningFadesInFromRow48) {
  // The palette and glow levels are globals that outlive a run, so each test has to put them back
  // first.
  ResetSnowLandscapeState();
  Follow f(Opening(), 0);
  EXPECT_EQ(PaletteLevel, 0) << "kept from the start of the program";
  std::vector<int> levels;
  for (uint32_t frame = 0; frame < 2000; ++frame) {
    f.Frame(frame / 8);  // a row lasts about 8 frames
    if (f.run.syncRow < 48) {
      ASSERT_EQ(PaletteLevel, 0) << "row " << f.run.syncRow;
    } else {
      levels.push_back(PaletteLevel);
    }
  }
  std::vector<int> expected;
  // The level moves once a frame, not once a row, and goes one past the top: 257 appears for one
  // frame before it settles at 256.
  for (int level = 1; level <= 257; ++level) expected.push_back(level);
  // Fills the remaining frames with the resting level, so a later change would be noticed too.
  expected.resize(levels.size(), 256);
  EXPECT_EQ(levels, expected);
  EXPECT_EQ(PaletteStep, 0);
  EXPECT_EQ(GlowLevel, 512) << "the lights stay invisible";
}

TEST(SnowMusic, TheFinaleFadesOutFromRow1216ToMinusOne) {
  ResetSnowLandscapeState();
  PaletteLevel = 256;
  Follow f(Finale(), 1184);
  // A fade step that isn't positive starts the run at 255, whatever was left before; the opening's
  // positive step keeps the old level.
  EXPECT_EQ(PaletteLevel, 255);
  std::vector<int> levels;
  for (uint32_t frame = 0; frame < 2000; ++frame) {
    f.Frame(1184 + frame / 8);
    if (f.run.syncRow < 1216) {
      ASSERT_EQ(PaletteLevel, 255);
    } else {
      levels.push_back(PaletteLevel);
    }
  }
  std::vector<int> expected;
  // The fade passes zero and rests at -1, which ScalePalette still turns into black.
  for (int level = 254; level >= -1; --level) expected.push_back(level);
  expected.resize(levels.size(), -1);
  EXPECT_EQ(levels, expected);
  EXPECT_EQ(PaletteStep, 0);
}

TEST(SnowMusic, TheFadeStepIsTheLow16BitsOfTheArgument) {
  // The start level depends on the full 32-bit argument, the step on its low half. 65535 is
  // positive, so 100 is kept, but its step is -1; -65535 is negative, so the level starts at 255,
  // but its step is 1.
  for (auto [fadeStep, step, level] : {std::tuple<int32_t, int16_t, int16_t>{0x10002, 2, 100},
                                       {65535, -1, 100},
                                       {-65535, 1, 255}}) {
    ResetSnowLandscapeState();
    PaletteLevel = 100;
    Follow f({500, 10, fadeStep, nullptr, 0, 13}, 10);
    f.Frame(10);
    EXPECT_EQ(PaletteStep, step) << fadeStep;
    // The row is reached in this very frame and the level moves at once, giving 102, 99 and 256.
    EXPECT_EQ(PaletteLevel, level + step) << fadeStep;
  }
}

TEST(SnowMusic, TheMiddleRunGrowsTheLights) {
  ResetSnowLandscapeState();
  // A leftover level that the start has to replace with 512.
  GlowLevel = 700;
  Follow f(Middle(), 1024);
  EXPECT_EQ(GlowLevel, 512);
  EXPECT_EQ(GlowStep, 3);
  EXPECT_EQ(PaletteLevel, 255);
  SparkleSprite sprite{};
  BuildSparkleSprite(sprite.data());
  auto pixelsDrawn = [&sprite] {
    // New pages for every count, so the pixels of an earlier level aren't counted again.
    display::CreateFramePages();
    BlendGlowSprite(sprite.data(), 100, 50, 32, 32, 256, GlowLevel, 1);
    int n = 0;
    for (uint16_t o = 0; o < display::ScreenBytes; ++o) n += (*display::WorkScreen)[o] != 0;
    display::ReleaseFramePages();
    return n;
  };
  for (int frame = 1; frame <= 200; ++frame) {
    const Credit& credit = f.Frame(1024 + frame / 8);
    ASSERT_EQ(&credit, &CreditTable[13]) << "no credits";
    // 512 + 3 x 171 = 1025, so the cap is met exactly in frame 171 and the step is then cleared.
    ASSERT_EQ(GlowLevel, std::min(512 + 3 * frame, 1025)) << "frame " << frame;
    if (frame == 152) {
      EXPECT_EQ(pixelsDrawn(), 0);
    }
    if (frame == 153) {
      EXPECT_EQ(pixelsDrawn(), 1) << "the centre of each light";
    }
    if (frame == 171) {
      // The 69 core pixels and both spikes but for the last row: 112.
      EXPECT_EQ(pixelsDrawn(), 112) << "its whole shape";
    }
  }
  EXPECT_EQ(GlowStep, 0);
  EXPECT_EQ(PaletteLevel, 255);
}

TEST(SnowMusic, CreditsFollowSyncRow) {
  ResetSnowLandscapeState();
  // DrawCreditLine needs pages to draw on, and it also moves CreditLevel, which is checked below.
  display::CreateFramePages();
  Follow f(Opening(), 0);
  int32_t lastRow = -1;
  for (uint32_t frame = 0; frame < 256 * 8; ++frame) {
    const Credit& credit = f.Frame(frame / 8);
    DrawCreditLine(credit);
    const int32_t row = f.run.syncRow;
    // Rows 0 to 20 show entry 1, rows 21 to 41 entry 2, and from row 252 on the index stays at 13.
    const size_t index = std::min<size_t>(row / 21 + 1, 13);
    ASSERT_EQ(&credit, &CreditTable[index]) << "row " << row;
    // FollowMusic sets the level to 0 at a line's start and to 32 at its fade-out, and the drawing
    // then moves it by 6, to 6 or 26. The check covers the row's first frame because later ones
    // move the level on.
    if (row != lastRow && row % 21 == 0) {
      ASSERT_EQ(CreditLevel, 6) << "a line starts at row " << row;
    } else if (row != lastRow && row % 21 == 15) {
      ASSERT_EQ(CreditLevel, 26) << "a line fades out at row " << row;
    }
    lastRow = row;
  }
  display::ReleaseFramePages();
}

TEST(SnowMusic, TheCreditIndexWrapsAt8BitsAndRestsAt13) {
  ResetSnowLandscapeState();
  Follow wrapped({500, -100, 1, nullptr, 0, 255}, 0);
  // Row 0 is a multiple of 21, so the index advances at once, and 255 + 1 is 0 in 8 bits.
  EXPECT_EQ(&wrapped.Frame(0), &CreditTable[0]);
  Follow later({500, -100, 1, nullptr, 0, 2}, 10);
  EXPECT_EQ(&later.Frame(10), &CreditTable[2]) << "no advance before row 21";
  Follow resting({500, -100, 1, nullptr, 0, 100}, 10);
  // An index above 13 is held at 13 even in a frame without an advance.
  EXPECT_EQ(&resting.Frame(10), &CreditTable[13]);
}

TEST(SnowMusic, SyncRowCatchesUpOneRowPerFrameAndWaitsWhenTheMusicGoesBack) {
  ResetSnowLandscapeState();
  Follow f({2000, -100, 1, nullptr, 0, 0}, 100);
  // The run starts one row behind the music, so its first frame still handles the starting row.
  EXPECT_EQ(f.run.syncRow, 99);
  f.Frame(100);
  f.Frame(100);
  EXPECT_EQ(f.run.syncRow, 100);
  std::vector<int32_t> rows;
  std::vector<int> starts, fadeOuts;
  for (int frame = 0; frame < 30; ++frame) {
    // A mark that neither event leaves behind: afterwards 0 means a line started and 32 that it
    // began to fade out.
    CreditLevel = 1;
    f.Frame(130);
    rows.push_back(f.run.syncRow);
    if (CreditLevel == 0) starts.push_back(f.run.syncRow);
    if (CreditLevel == 32) fadeOuts.push_back(f.run.syncRow);
  }
  std::vector<int32_t> expected;
  for (int32_t r = 101; r <= 130; ++r) expected.push_back(r);
  EXPECT_EQ(rows, expected);
  // 105 and 126 are multiples of 21, and 120 is 105 + 15. Since no row is skipped during the
  // catch-up, no credit change is lost.
  EXPECT_EQ(starts, (std::vector<int>{105, 126}));
  EXPECT_EQ(fadeOuts, (std::vector<int>{120}));
  EXPECT_EQ(f.run.creditIndex, 2);
  for (int frame = 0; frame < 5; ++frame) f.Frame(90);
  EXPECT_EQ(f.run.syncRow, 130) << "waits while the music is behind";
  f.Frame(131);
  EXPECT_EQ(f.run.syncRow, 131);
}

// ---- whole runs ----------------------------------------------------------------

uint32_t testTime = 0;
// Time stands still unless a test changes testTime, so a run on this clock ends at once or by a
// key.
uint32_t TestClock() { return testTime; }
uint64_t startRetrace = 0;
// Starts at 10 and advances by one every four retraces, counted from startRetrace, which has to be
// set before the run.
uint32_t RetraceClock() { return 10 + static_cast<uint32_t>((pc::M().retrace - startRetrace) / 4); }

struct SnowRunning : FreshShow {
  std::vector<uint8_t> picture = kPicture;
  // Index n holds what was seen at the run's retrace n + 1.
  std::vector<bool> videoBlack;  // per retrace
  std::vector<std::array<uint8_t, 768>> dacs;

  static void Watch(const pc::Frame& frame, void* self) {
    auto& s = *static_cast<SnowRunning*>(self);
    s.videoBlack.push_back(std::all_of(frame.videoMemory, frame.videoMemory + 64000,
                                       [](uint8_t b) { return b == 0; }));
    std::array<uint8_t, 768> dac;
    // Copied, because the machine's palette changes with later frames.
    std::memcpy(dac.data(), frame.dac, 768);
    s.dacs.push_back(dac);
  }
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
    pc::AddRetraceListener(&Watch, this);
  }
  void TearDown() override {
    // Removed before the base is torn down, because the listener holds a pointer to this fixture.
    pc::RemoveRetraceListener(&Watch, this);
    FreshShow::TearDown();
  }
  bool WorkScreenClear() {
    return std::all_of(display::WorkScreen->bytes.begin(), display::WorkScreen->bytes.end(),
                       [](uint8_t b) { return b == 0; });
  }
};

TEST_F(SnowRunning, AnEndTimeReachedOnEntryBuildsTheSceneButDrawsNoFrame) {
  std::vector<uint8_t> found(768, 0);
  for (int i = 0; i < 768; ++i) found[i] = static_cast<uint8_t>(i % 64);
  display::SetPaletteDirect(found.data());
  // A filled page shows that the run clears it even when it draws no frame.
  std::memset(display::WorkScreen->data(), 9, 65536);
  driver::RandomSeed = 0;
  // Already past the end time of 256.
  testTime = 300;
  RunSnowLandscape({256, 48, 1, picture.data(), 0, 0}, &TestClock);
  // The same seed as after building the scene alone, so no falling flake has drawn a number.
  EXPECT_EQ(driver::RandomSeed, 2425140472u) << "all the scene's draws";
  EXPECT_EQ(pc::M().retrace, 1u) << "only the start's retrace";
  EXPECT_EQ(videoBlack, std::vector<bool>{true});
  EXPECT_TRUE(std::equal(found.begin(), found.end(), pc::M().dac.begin()))
      << "the palette it found";
  EXPECT_TRUE(WorkScreenClear());
  EXPECT_EQ(GlowLevel, 512);

  // The end time 0 is reached at once here too, but the start still sets the palette and glow
  // levels.
  SnowLandscapePart(0, 0, 0, picture.data(), 1, 100);  // MusicTime is 0 before the music
  EXPECT_EQ(pc::M().retrace, 2u);
  EXPECT_EQ(PaletteLevel, 255);
  EXPECT_EQ(GlowStep, 3);
}

TEST_F(SnowRunning, FramesAreShownAfterTheRetraceAndLeaveWorkScreenClear) {
  startRetrace = pc::M().retrace;
  PaletteLevel = 256;
  RunSnowLandscape({20, 0, 0, picture.data(), 0, 100}, &RetraceClock);
  // Retrace 1 ends the start; frame n waits for retrace n + 1. MusicTime 20
  // is reached at retrace 40, seen at the top of frame 40.
  ASSERT_EQ(pc::M().retrace, 40u);
  EXPECT_TRUE(videoBlack[0]);
  EXPECT_TRUE(videoBlack[1]) << "frame 1 is flipped after its retrace";
  EXPECT_FALSE(videoBlack[2]);
  std::array<uint8_t, 768> fullBright;
  // With a fade step of 0 the run starts at 255, not at the 256 set above.
  ScalePalette(picture.data(), 255, fullBright.data());
  EXPECT_EQ(dacs[1], fullBright) << "the palette is set before the retrace";
  EXPECT_TRUE(WorkScreenClear());
  EXPECT_FALSE(std::all_of(pc::M().videoMemory.begin(), pc::M().videoMemory.end(), [](uint8_t b) {
    return b == 0;
  })) << "the last frame stays on the screen";
}

TEST_F(SnowRunning, EscEndsTheRunAfterItsFrameAndCutsTheGlowShort) {
  backend.script = {{10, pc::kKeyEsc}};
  // The time stays below the end at 1088, so nothing but the key can end this run.
  testTime = 1024;
  RunSnowLandscape({1088, 0, 0, picture.data(), 1, 100}, &TestClock);
  // The key arrives at retrace 10, is read in the frame that waits for retrace
  // 11, and the next frame's first test ends the run.
  EXPECT_EQ(pc::M().retrace, 11u);
  // Ten frames were drawn, at retraces 2 to 11, and each added 3.
  EXPECT_EQ(GlowLevel, 512 + 3 * 10);
  EXPECT_EQ(GlowStep, 3);
  EXPECT_TRUE(WorkScreenClear());
}

TEST_F(SnowRunning, RunsAreReproducible) {
  auto run = [this] {
    pc::ResetMachine();
    driver::ResetShowState();
    display::CreateFramePages();
    videoBlack.clear();
    startRetrace = 0;
    // Set after the show's state is reset, so that the reset can't replace the seed.
    driver::RandomSeed = 77;
    RunSnowLandscape({16, 0, 0, picture.data(), 1, 100}, &RetraceClock);
    // Returns a copy, because the second run draws into the same video memory.
    return std::vector<uint8_t>(pc::M().videoMemory.begin(), pc::M().videoMemory.end());
  };
  const auto first = run();
  EXPECT_EQ(run(), first);
}

}  // namespace
