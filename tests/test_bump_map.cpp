// The two bump-mapped snowmen: the lights' paths, the flash-driven reach, both
// renderers against the pixel formula, and both parts on the headless machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "driver/random.h"
#include "fresh_show.h"
#include "parts/bump_map_internal.h"
#include "parts/height_map.h"
#include "parts/parts.h"
#include "parts/two_light_bump_map_internal.h"

namespace {

using parts::bump_light::LightPosition;
using Bytes = std::vector<uint8_t>;

// The light of one pixel as the frame describes it, with plain int arithmetic.
int Product(const Bytes& h, int x, int y, LightPosition light, int reach, int right, int down) {
  // Valid for rows 1 to 198 of a 65536-byte map: row 0 would index before the map through o - 320,
  // while row 198 with down = 640 reaches into row 200, at most index 64319.
  const int o = y * 320 + x;
  const int gx = h[o + right] - h[o - 1];
  const int gy = h[o + down] - h[o - 320];
  // Brightness falls by one per pixel of distance along an axis, and the slope shifts that
  // distance. Level ground is brightest where x + 1 equals light.x, so one pixel left of the
  // light. Past the reach the factor is 0, not negative; otherwise two negative factors would
  // multiply to a lit pixel.
  const int a = std::max(0, reach - std::abs(gx - (x + 1 - light.x)));
  const int b = std::max(0, reach - std::abs(gy - (y - light.y)));
  return a * b;
}

// The slope is taken between the left neighbour and the pixel two to the right, and between the
// row above and the row two below. At the centre of a level patch reach 120 gives 120 * 120 / 64 =
// 225, while reach 200 gives 625, which the cap brings down to 255.
int OneLight(const Bytes& h, int x, int y, LightPosition light, int reach) {
  return std::min(Product(h, x, y, light, reach, 2, 640) / 64, 255);
}

// Blue fills the low four bits and red the high four. The largest product is 127 * 127 = 16129:
// divided by 1024 it is 15, divided by 64 it is 252, which the mask cuts to 240. The halves
// therefore never overlap and no cap is needed. The slopes use direct neighbours here.
int TwoLights(const Bytes& h, int x, int y, LightPosition blue, LightPosition red) {
  return Product(h, x, y, blue, 127, 1, 320) / 1024 |
         ((Product(h, x, y, red, 127, 1, 320) / 64) & 240);
}

// Seeds the show's shared generator, so a given seed repeats the same map, and leaves
// driver::RandomSeed changed for whatever draws next.
Bytes RandomMap(uint32_t seed) {
  driver::RandomSeed = seed;
  Bytes map(65536);
  for (auto& b : map) b = static_cast<uint8_t>(driver::Random(256));
  return map;
}

// The page starts filled with 77 so that bytes a renderer must leave alone can be told from bytes
// it wrote, black ones included.
struct Screen {
  Bytes bytes = Bytes(65536, 77);
  int At(int x, int y) const { return bytes[y * 320 + x]; }
};

TEST(BumpLights, PathsRoundEachTermAsAWhole) {
  struct Case {
    int16_t k;
    LightPosition blue, red;
  };
  // The red x at k = 5: 120 sin(6.5 / 20) = 38.317, less 2.8 is 35.517, rounded 36.
  const Case cases[] = {{1, {149, 44}, {155, 84}},
                        {5, {0, 0}, {124, 53}},
                        {12, {0, 0}, {78, 22}},
                        {500, {58, 62}, {57, 42}}};
  for (const Case& c : cases) {
    // A blue x of 0 marks a case that checks the red light alone; it can't be a real position, as
    // the blue path keeps to x 40 to 280.
    if (c.blue.x != 0) {
      EXPECT_EQ(parts::bump_light::BlueLightAt(c.k).x, c.blue.x) << c.k;
      EXPECT_EQ(parts::bump_light::BlueLightAt(c.k).y, c.blue.y) << c.k;
    }
    EXPECT_EQ(parts::bump_light::RedLightAt(c.k).x, c.red.x) << c.k;
    EXPECT_EQ(parts::bump_light::RedLightAt(c.k).y, c.red.y) << c.k;
  }
}

// Walks the positive 16-bit frame numbers. The red range lies 3 pixels right of the blue one in x.
// The checks are ASSERTs so that a broken path stops at its first bad k instead of printing
// thousands.
TEST(BumpLights, PathsStayInsideTheirRanges) {
  for (int k = 1; k <= 32767; ++k) {
    const LightPosition b = parts::bump_light::BlueLightAt(static_cast<int16_t>(k));
    const LightPosition r = parts::bump_light::RedLightAt(static_cast<int16_t>(k));
    ASSERT_TRUE(b.x >= 40 && b.x <= 280 && b.y >= 20 && b.y <= 180) << k;
    ASSERT_TRUE(r.x >= 43 && r.x <= 283 && r.y >= 20 && r.y <= 180) << k;
  }
}

// The reach used by successive frames for the MusicTime each one sees.
std::vector<int16_t> Reaches(const std::vector<uint32_t>& times) {
  parts::bump_map::BumpMapState state;
  std::vector<int16_t> used;
  for (uint32_t t : times) {
    // The order matters: StepLight may widen the reach for this frame, the value is then read as
    // the frame would use it, and LowerReach prepares the next frame. Reading after LowerReach
    // would give the following frame's value.
    parts::bump_map::StepLight(state, t);
    used.push_back(state.reachLevel);
    parts::bump_map::LowerReach(state);
  }
  return used;
}

// A flash sets 200, each later frame takes off 20, and 120 is the floor. Repeating a flash time
// doesn't flash again: 290 twice gives 200, then 180. The 128 at time 289 is the reach a new state
// holds before a flash has come.
TEST(BumpReach, FlashRowsWidenTheReachOnceAndItNarrowsTo120) {
  EXPECT_EQ(Reaches({0, 0, 0, 0, 0, 0}), (std::vector<int16_t>{200, 180, 160, 140, 120, 120}));
  EXPECT_EQ(Reaches({289, 290, 290, 291, 292}), (std::vector<int16_t>{128, 200, 180, 160, 200}));
  EXPECT_EQ(Reaches({304, 305, 306, 306}), (std::vector<int16_t>{200, 180, 200, 180}));
}

// One step from a new state must land on k = 1, whose blue position (149, 44) is also the first
// case of the path test.
TEST(BumpReach, TheLightStepsOncePerFrameFromK1) {
  parts::bump_map::BumpMapState state;
  parts::bump_map::StepLight(state, 300);
  EXPECT_EQ(state.frame, 1);
  EXPECT_EQ(state.light.x, 149);
  EXPECT_EQ(state.light.y, 44);
}

TEST(BumpRender, FlatMapShowsASquarePatchCentredLeftOfTheLight) {
  const Bytes flat(65536, 100);
  struct Case {
    int16_t reach;
    int dx, dy, value;
  };
  // The offsets count from pixel (159, 60), the brightest for a light at (160, 60). At dx = 100
  // and reach 120 the factors are 20 and 120, so 2400 / 64 = 37; at dy = 60 they are 120 and 60,
  // giving 112.
  const Case cases[] = {{200, 0, 0, 255},  {120, 0, 0, 225}, {120, 100, 0, 37},
                        {120, 0, 60, 112}, {120, 120, 0, 0}, {120, -5, 120, 0}};
  const LightPosition light{160, 60};
  for (const Case& c : cases) {
    Screen s;
    parts::bump_map::RenderBumpMap(flat.data(), s.bytes.data(), light, c.reach);
    EXPECT_EQ(s.At(159 + c.dx, 60 + c.dy), c.value) << c.reach << " " << c.dx << " " << c.dy;
  }
}

TEST(BumpRender, EdgePixelsReadTheNeighbouringRowsOfTheMap) {
  // The height at `index` lies 40 away from the pixel's own light: 150 instead of 225.
  struct Case {
    uint16_t index;
    int x, y;
  };
  // Pixel (0, 1) has offset 320, so its left neighbour 319 is the end of row 0. Pixel (318, 1) has
  // offset 638, and two to the right is 640, the start of row 2. Pixel (10, 198) reads 64010, in
  // row 200 below the visible screen. The lowered factor makes 80 * 120 / 64 = 150.
  const Case cases[] = {{319, 0, 1}, {640, 318, 1}, {641, 319, 1}, {64010, 10, 198}, {10, 10, 1}};
  for (const Case& c : cases) {
    Bytes map(65536, 0);
    map[c.index] = 40;
    Screen s;
    parts::bump_map::RenderBumpMap(map.data(), s.bytes.data(),
                                   {static_cast<int16_t>(c.x + 1), static_cast<int16_t>(c.y)}, 120);
    EXPECT_EQ(s.At(c.x, c.y), 150) << c.index;
  }
}

TEST(BumpRender, BothFormsMatchThePixelFormulaAndLeaveRows0And199) {
  const Bytes map = RandomMap(4);
  using Render = void (*)(const uint8_t*, uint8_t*, LightPosition, int16_t);
  const Render forms[] = {parts::bump_map::RenderBumpMap, parts::bump_map::RenderBumpMapPortable};
  // The last two lights are off the screen yet still light steep pixels: from x = -350 the nearest
  // column is 351 away, and a slope of 255 brings that down to 96, inside the smallest reach
  // tried.
  const LightPosition lights[] = {{40, 20}, {280, 180}, {-350, 90}, {160, 420}};
  for (const Render render : forms) {
    for (const LightPosition light : lights) {
      for (int16_t reach : {120, 200, 255}) {
        Screen s;
        render(map.data(), s.bytes.data(), light, reach);
        for (int y = 1; y <= 198; ++y) {
          for (int x = 0; x < 320; ++x) ASSERT_EQ(s.At(x, y), OneLight(map, x, y, light, reach));
        }
        // The outer rows lack a neighbour row on one side, so both forms must leave them as they
        // were, along with the bytes past the 64000 visible ones.
        for (int x = 0; x < 320; ++x) ASSERT_TRUE(s.At(x, 0) == 77 && s.At(x, 199) == 77);
        EXPECT_TRUE(
            std::all_of(s.bytes.begin() + 64000, s.bytes.end(), [](uint8_t b) { return b == 77; }));
      }
    }
  }
}

// Heights of 0 and 255 only give the steepest slopes, so that a light just
// within reach of the farthest slope lights a few pixels and one just beyond
// lights none; lights at the ends of the 16-bit range and reaches of 0 and 1
// light nothing or next to nothing.
TEST(BumpRender, SlopesMatchThePixelFormulaAtTheEdgesOfTheLightsReach) {
  driver::RandomSeed = 9;
  Bytes map(65536);
  for (auto& b : map) b = driver::Random(2) == 0 ? 0 : 255;
  struct Case {
    LightPosition light;
    int16_t reach;
  };
  // The limits come from the outermost pixels and a slope of 255. For light x = -373, column 0 is
  // 374 away, less 255 is 119, one short of reach 120, so the factor is 1; at -374 it is 0. On the
  // right 575 is 320 + 255, and at the bottom 453 is 198 + 255.
  const Case cases[] = {{{-254 - 120 + 1, 100}, 120},
                        {{-254 - 120, 100}, 120},
                        {{575 + 255 - 1, 100}, 255},
                        {{575 + 255, 100}, 255},
                        {{160, -254 - 200 + 1}, 200},
                        {{160, 453 + 200 - 1}, 200},
                        {{160, 453 + 200}, 200},
                        {{-32768, 32767}, 255},
                        {{32767, -32768}, 255},
                        {{160, 100}, 1},
                        {{160, 100}, 0}};
  const auto slopes = std::make_unique<parts::bump_light::Slopes>();
  // The slopes depend on the map alone, so one prepared table serves all the lights and reaches
  // below.
  parts::bump_map::PrepareSlopes(map.data(), *slopes);
  for (const Case& c : cases) {
    Screen s;
    parts::bump_map::RenderBumpMap(*slopes, s.bytes.data(), c.light, c.reach);
    for (int y = 1; y <= 198; ++y) {
      for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(s.At(x, y), OneLight(map, x, y, c.light, c.reach)) << c.light.x << " " << x;
      }
    }
  }
}

TEST(TwoLightRender, HalvesCarryEachLightOnAFlatMap) {
  const Bytes flat(65536, 50);
  const LightPosition near{101, 50}, far{283, 180};
  struct Case {
    LightPosition blue, red;
    int x, y, value;
  };
  // 127 pixels from a light along either axis its half is 0.
  const Case cases[] = {{near, far, 100, 50, 0x0F},  {far, near, 100, 50, 0xF0},
                        {near, near, 100, 50, 0xFF}, {near, far, 227, 50, 0x00},
                        {near, far, 100, 177, 0x00}, {near, far, 226, 50, 0x00},
                        {near, far, 100, 176, 0x00}, {near, far, 164, 50, 0x07}};
  // At x = 164 the near light is 64 pixels off, leaving 63 * 127 = 8001, and 8001 / 1024 = 7. At x
  // = 226 the factor is still 1, but 127 / 1024 rounds down to 0. The far light is 130 rows from
  // row 50, beyond its reach of 127.
  for (const Case& c : cases) {
    Screen s;
    parts::two_light_bump_map::RenderTwoLightBumpMap(flat.data(), s.bytes.data(), c.blue, c.red);
    EXPECT_EQ(s.At(c.x, c.y), c.value) << c.x << " " << c.y;
  }
}

TEST(TwoLightRender, BothFormsMatchThePixelFormulaWithDirectNeighbours) {
  const Bytes map = RandomMap(8);
  using Render = void (*)(const uint8_t*, uint8_t*, LightPosition, LightPosition);
  const Render forms[] = {parts::two_light_bump_map::RenderTwoLightBumpMap,
                          parts::two_light_bump_map::RenderTwoLightBumpMapPortable};
  const LightPosition lights[][2] = {
      {parts::bump_light::BlueLightAt(7), parts::bump_light::RedLightAt(7)},
      {{-300, 400}, {160, 100}},  // one light far off the screen
      {{600, -250}, {-130, 330}},
      {{0, 0}, {319, 199}}};
  for (const Render render : forms) {
    for (const auto& [blue, red] : lights) {
      Screen s;
      render(map.data(), s.bytes.data(), blue, red);
      for (int y = 1; y <= 198; ++y) {
        for (int x = 0; x < 320; ++x) {
          ASSERT_EQ(s.At(x, y), TwoLights(map, x, y, blue, red)) << x << " " << y;
        }
      }
      for (int x = 0; x < 320; ++x) ASSERT_TRUE(s.At(x, 0) == 77 && s.At(x, 199) == 77);
    }
  }
}

struct BumpParts : FreshShow {
  Bytes map = Bytes(65536);

  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
    // The seed is set right before the map is built, so that anything the build draws from
    // driver::Random repeats from test to test.
    driver::RandomSeed = 0;
    parts::height_map::BuildHeightMap(map.data());
  }
  // Video memory against a frame rendered by `render` into a black page.
  template <typename Render>
  void ExpectShown(Render render) {
    Screen s;
    // The renderers skip rows 0 and 199, so the page has to start black here; the usual 77 would
    // differ from the black edges on the screen.
    s.bytes.assign(65536, 0);
    render(s.bytes.data());
    EXPECT_TRUE(std::equal(s.bytes.begin(), s.bytes.begin() + 64000, pc::M().videoMemory.begin()));
  }
};

TEST_F(BumpParts, EndTimeReachedOnEntryLeavesBlackAndTheGreyRamp) {
  // Both the screen and the shadow page start dirty, so the zeros checked below prove that the
  // part clears what is shown even when it draws no frame.
  pc::M().videoMemory.fill(9);
  display::ShadowScreen->bytes.fill(9);
  parts::BumpMapPart(0, map.data());
  EXPECT_TRUE(std::all_of(pc::M().videoMemory.begin(), pc::M().videoMemory.end(),
                          [](uint8_t b) { return b == 0; }));
  // Index 3 * i + 1 is the green entry of colour i. Dividing by 4 maps 0 to 255 onto the DAC's 0
  // to 63.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(pc::M().dac[3 * i + 1], i / 4);
  EXPECT_EQ(pc::M().retrace, 1u);
}

TEST_F(BumpParts, OneLightStepsOncePerRetraceUntilEsc) {
  // Esc is in the buffer from retrace 4 on: frames 1-4 are drawn, each ends on
  // a retrace. MusicTime stays 0 without music: the first frame flashes.
  backend.script = {{4, pc::kKeyEsc}};
  parts::BumpMapPart(0x7FFFFFFF, map.data());
  EXPECT_EQ(pc::M().retrace, 5u);
  ExpectShown([&](uint8_t* screen) {
    // The fourth frame uses 140 because the flash at time 0 gave 200, 180, 160 and 140 in turn.
    // The retrace count of 5 is these four frames plus the one that passes even when no frame is
    // drawn.
    parts::bump_map::RenderBumpMap(map.data(), screen, parts::bump_light::BlueLightAt(4), 140);
  });
}

TEST_F(BumpParts, TwoLightsStepOncePerRetraceUntilEscAndShowTheRedBlueGrid) {
  backend.script = {{3, pc::kKeyEsc}};
  parts::TwoLightBumpMapPart(0x7FFFFFFF, map.data());
  EXPECT_EQ(pc::M().retrace, 4u);
  ExpectShown([&](uint8_t* screen) {
    parts::two_light_bump_map::RenderTwoLightBumpMap(
        map.data(), screen, parts::bump_light::BlueLightAt(3), parts::bump_light::RedLightAt(3));
  });
  const auto& dac = pc::M().dac;
  // Each half of a colour number counts in steps of 4: 255 is red 15 and blue 15, so 60 and 60
  // without green, while 0x1F is red 1 and blue 15, so 4 and 60.
  EXPECT_EQ(dac[3 * 255], 60);
  EXPECT_EQ(dac[3 * 255 + 1], 0);
  EXPECT_EQ(dac[3 * 255 + 2], 60);
  EXPECT_EQ(dac[3 * 0x1F], 4);
  EXPECT_EQ(dac[3 * 0x1F + 2], 60);
}

}  // namespace
