// The sparks and fire: the ramp, the music's switches, the composite, the
// texts, the sparks, the fire filter and the part's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "driver/random.h"
#include "fresh_show.h"
#include "part_helpers.h"
#include "parts/parts.h"
#include "parts/spark_fire_internal.h"
#include "text_lines.h"

using namespace parts;
using namespace parts::spark_fire;
using display::Page;

namespace {

struct SparkFire : ::testing::Test {
  std::unique_ptr<Page> page = std::make_unique<Page>();
  std::vector<uint8_t> one = std::vector<uint8_t>(kPictureBytes, 0);
  std::vector<uint8_t> two = std::vector<uint8_t>(kPictureBytes, 0);
  std::unique_ptr<FireSparks> sparks = std::make_unique<FireSparks>();
  SparkFireRun run = StartSparkFireRun(one.data(), two.data(), sparks.get());
  std::vector<uint8_t> font = BlockFont();

  void SetUp() override {
    page->bytes.fill(0);
    ResetSparkFireState();
  }
  void TearDown() override { ResetSparkFireState(); }
  uint8_t& At(int x, int y) { return (*page)[display::PixelOffset(x, y)]; }
  void Frame(uint32_t t) { FollowMusicAndDraw(run, *page, t, font.data()); }
};

TEST(FirePalette, RampOverColours0To127PictureTwoAbove) {
  std::vector<uint8_t> picture(kPictureBytes, 0);
  for (int i = 0; i < 768; ++i) picture[i] = static_cast<uint8_t>(i * 7);
  uint8_t p[768];
  BuildFirePalette(p, picture.data());
  auto rgb = [&](int i) { return std::vector<int>{p[i * 3], p[i * 3 + 1], p[i * 3 + 2]}; };
  EXPECT_EQ(rgb(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(rgb(31), (std::vector<int>{248, 0, 0}));
  EXPECT_EQ(rgb(32), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(rgb(63), (std::vector<int>{255, 248, 0}));
  EXPECT_EQ(rgb(95), (std::vector<int>{255, 255, 248}));
  EXPECT_EQ(rgb(127), (std::vector<int>{255, 255, 255}));
  EXPECT_TRUE(std::equal(p + 384, p + 768, picture.begin() + 384));
}

TEST_F(SparkFire, MusicRowsSwitchPictureSparksAndText) {
  ApplyMusicEvents(run, 0);
  EXPECT_EQ(run.activePicture, two.data());
  EXPECT_TRUE(run.sparksOn);
  EXPECT_FALSE(run.textOn);
  ApplyMusicEvents(run, 4);
  EXPECT_TRUE(run.textOn);
  ApplyMusicEvents(run, 8 + 16);
  EXPECT_EQ(run.activePicture, one.data());
  EXPECT_FALSE(run.sparksOn);
  EXPECT_TRUE(run.textOn);  // stays on
  ApplyMusicEvents(run, 7);
  EXPECT_EQ(run.activePicture, one.data());
}

TEST_F(SparkFire, ARow9SeenTwiceAdvancesTheTextOnceNeverPast4) {
  struct Step {
    uint32_t t;
    uint16_t index;
  };
  for (const Step& s : {Step{9, 1}, Step{9, 1}, Step{9, 1}, Step{10, 1}, Step{25, 2}, Step{41, 3},
                        Step{57, 4}, Step{73, 4}, Step{73, 4}}) {
    Frame(s.t);
    EXPECT_EQ(SparkFireTextIndex, s.index) << s.t;
  }
  SparkFireTextIndex = 7;
  run.previousTime = 9;
  ApplyMusicEvents(run, 9);  // unchanged time, still brought back to 4
  EXPECT_EQ(SparkFireTextIndex, 4);
}

TEST_F(SparkFire, PairsCompositeWhole) {
  struct Case {
    uint8_t picture[2], before[2], after[2];
  };
  const Case cases[] = {
      {{0, 0}, {50, 150}, {50, 150}},  // fire first: the pair survives, text and all
      {{0, 0}, {150, 50}, {0, 0}},     // picture or text first: cleared whole
      {{0, 0}, {128, 0}, {0, 0}},     {{0, 0}, {127, 200}, {127, 200}},
      {{0, 200}, {90, 90}, {0, 200}},  // a picture pair replaces both bytes
      {{140, 0}, {0, 30}, {140, 0}},
  };
  for (const Case& c : cases) {
    std::fill(one.begin() + 768, one.end(), 7);
    one[768 + 1000] = c.picture[0];
    one[768 + 1001] = c.picture[1];
    (*page)[1000] = c.before[0];
    (*page)[1001] = c.before[1];
    CompositePicture(*page, one.data() + 768);
    EXPECT_EQ((*page)[1000], c.after[0]) << int{c.before[0]} << "," << int{c.before[1]};
    EXPECT_EQ((*page)[1001], c.after[1]) << int{c.before[0]} << "," << int{c.before[1]};
  }
}

TEST_F(SparkFire, Text1IsOneLineTenRowsDown) {
  driver::RandomSeed = 99;
  At(223, 104) = 200;  // a pixel that is not empty keeps its colour
  DrawSparkFireText(*page, 1, font.data());
  // "  YO!": two empty cells, then three blocks from column 222, rows 100-107.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inBlock = y >= 100 && y < 108 && x >= 222 && x < 250 && (x - 222) % 10 < 8;
      if (!inBlock) {
        ASSERT_EQ(At(x, y), 0) << x << "," << y;
      } else if (x == 223 && y == 104) {
        EXPECT_EQ(At(x, y), 200);
      } else {
        ASSERT_GE(At(x, y), 148) << x << "," << y;
        ASSERT_LE(At(x, y), 163) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(driver::RandomSeed, SeedAfterDraws(99, 3 * 64));  // a draw for every set bit
}

TEST_F(SparkFire, TheFirstFrameRebirthsAll3000SparksWithoutDrawingThem) {
  driver::RandomSeed = 5;
  Frame(0);
  EXPECT_EQ(driver::RandomSeed, SeedAfterDraws(5, 5 * kFireSparkCount));
  EXPECT_TRUE(std::all_of(page->data(), page->data() + 65536, [](uint8_t b) { return b == 0; }));
  for (int i = 0; i < kFireSparkCount; ++i) {
    const FireSparks& s = *sparks;
    ASSERT_TRUE(s.x[i] >= 2800 && s.x[i] < 2816 && s.y[i] >= 1120 && s.y[i] < 1136) << i;
    ASSERT_TRUE(s.vx[i] >= 70 && s.vx[i] < 170 && s.vy[i] >= 40 && s.vy[i] < 90) << i;
    ASSERT_TRUE(s.heat[i] >= 0 && s.heat[i] < 128) << i;
  }
}

TEST_F(SparkFire, DeadSparksStillDrawFiveValuesWithTheSwitchOff) {
  driver::RandomSeed = 5;
  Frame(8);
  Frame(8 + 16);
  EXPECT_EQ(driver::RandomSeed, SeedAfterDraws(5, 2 * 5 * kFireSparkCount));
  for (int i = 0; i < kFireSparkCount; ++i) ASSERT_EQ(sparks->heat[i], 0) << i;
}

TEST_F(SparkFire, ALiveSparkMovesSlowsRisesAndDrawsInsideItsBounds) {
  struct Case {
    int16_t x, y;
    bool drawn;
  };
  // Positions after the move: vx = 16, vy = 16 are added first.
  for (const Case& c :
       {Case{318 * 16, 100 * 16, true}, Case{319 * 16, 100 * 16, false}, Case{1 * 16, 6 * 16, true},
        Case{0 * 16 + 15, 100 * 16, false}, Case{100 * 16, 5 * 16 + 15, false},
        Case{100 * 16, 198 * 16 + 15, true}, Case{100 * 16, 199 * 16, false}}) {
    FireSparks& s = *sparks;
    s = FireSparks{};
    s.x[0] = static_cast<int16_t>(c.x - 16);
    s.y[0] = static_cast<int16_t>(c.y - 16);
    s.vx[0] = s.vy[0] = 16;
    s.heat[0] = 60;
    page->bytes.fill(0);
    MoveFireSparks(*page, s, false);
    EXPECT_EQ(s.x[0], c.x);
    EXPECT_EQ(s.vx[0], 15);  // 16 * 30 div 32
    EXPECT_EQ(s.vy[0], 13);
    EXPECT_EQ(s.heat[0], 58);
    EXPECT_EQ(std::count(page->data(), page->data() + 65536, uint8_t{60}), c.drawn ? 1 : 0)
        << c.x << "," << c.y;
  }
}

// The sparks one after another, as they read: a live one moves and draws, a
// dead one takes its five draws.
void PlainSparks(std::vector<uint8_t>& page, FireSparks& s, bool sparksOn) {
  using driver::Random;
  for (int i = 0; i < kFireSparkCount; ++i) {
    if (s.heat[i] <= 0) {
      s.x[i] = static_cast<int16_t>(Random(16) + 2800);
      s.y[i] = static_cast<int16_t>(Random(16) + 1120);
      s.vx[i] = static_cast<int16_t>(Random(100) + 70);
      s.vy[i] = static_cast<int16_t>(Random(50) + 40);
      const auto heat = static_cast<int16_t>(Random(128));
      s.heat[i] = sparksOn ? heat : int16_t{0};
      continue;
    }
    s.x[i] = static_cast<int16_t>(s.x[i] + s.vx[i]);
    s.y[i] = static_cast<int16_t>(s.y[i] + s.vy[i]);
    s.vx[i] = static_cast<int16_t>(s.vx[i] * 30 / 32);
    s.vy[i] = static_cast<int16_t>(s.vy[i] - 3);
    const auto colour = static_cast<uint8_t>(s.heat[i]);
    s.heat[i] = static_cast<int16_t>(s.heat[i] - 2);
    const int px = s.x[i] / 16, py = s.y[i] / 16;
    if (px > 0 && px < 319 && py > 5 && py < 199) page[display::PixelOffset(px, py)] = colour;
  }
}

TEST_F(SparkFire, TheSparksMatchThePlainWalkOnRandomSparks) {
  std::mt19937 gen(11);
  const auto field = [&gen](int lowest, int highest) {
    return static_cast<int16_t>(lowest + static_cast<int>(gen() % (highest - lowest + 1)));
  };
  for (int round = 0; round < 12; ++round) {
    // Rounds with few dead sparks, most, all; some crowded onto a few
    // pixels, some over the edges and near the 16-bit wrap, speeds of
    // either sign.
    const uint32_t deadShare = round % 4 == 3 ? 8 : round % 4;
    const int spread = round % 3 == 0 ? 3 * 16 : 32767;
    FireSparks& s = *sparks;
    for (int i = 0; i < kFireSparkCount; ++i) {
      s.x[i] = field(spread == 32767 ? -32768 : 160 * 16, 160 * 16 + spread);
      s.y[i] = field(spread == 32767 ? -32768 : 100 * 16, 100 * 16 + spread);
      s.vx[i] = field(-32768, 32767);
      s.vy[i] = field(-300, 300);
      s.heat[i] = gen() % 8 < deadShare ? field(-3, 0) : field(1, 300);
    }
    FireSparks expected = s;
    std::vector<uint8_t> plain(65536, 7);
    page->bytes.fill(7);
    const bool sparksOn = round % 2 == 0;
    driver::RandomSeed = 100u + round;
    PlainSparks(plain, expected, sparksOn);
    const uint32_t seedAfter = driver::RandomSeed;
    driver::RandomSeed = 100u + round;
    MoveFireSparks(*page, s, sparksOn);
    EXPECT_EQ(driver::RandomSeed, seedAfter) << round;
    ASSERT_TRUE(std::equal(plain.begin(), plain.end(), page->bytes.begin())) << round;
    for (int i = 0; i < kFireSparkCount; ++i) {
      ASSERT_TRUE(s.x[i] == expected.x[i] && s.y[i] == expected.y[i] && s.vx[i] == expected.vx[i] &&
                  s.vy[i] == expected.vy[i] && s.heat[i] == expected.heat[i])
          << round << " " << i;
    }
  }
}

TEST_F(SparkFire, FireValuesFromTheSumOfThePixelAndItsFireNeighbours) {
  struct Case {
    uint8_t pixel, right, left, below, result;
  };
  // Column 170 of row 169: its left neighbour and the pixel below lie outside
  // the area and keep their values.
  const Case cases[] = {
      {15, 0, 0, 0, 0},          {16, 0, 0, 0, 0},
      {20, 0, 0, 0, 1},          {128, 128, 128, 128, 124},  // s = 512, the most there is
      {100, 129, 200, 255, 21},                              // neighbours above 128 count 0
      {129, 100, 100, 100, 129},                             // a picture pixel is left alone
  };
  for (const Case& c : cases) {
    page->bytes.fill(0);
    At(170, 169) = c.pixel;
    At(171, 169) = c.right;
    At(169, 169) = c.left;
    At(170, 170) = c.below;
    FireFilter(*page);
    EXPECT_EQ(At(170, 169), c.result) << int{c.pixel};
  }
}

// The fire pixel after pixel, as it reads.
void PlainFire(std::vector<uint8_t>& p) {
  const auto heat = [](uint8_t v) { return v <= 128 ? v : 0; };
  for (uint32_t row = 0; row < 170; ++row) {
    for (uint32_t o = row * 320 + 170; o < row * 320 + 320; ++o) {
      if (p[o] > 128) continue;
      const int s = p[o] + heat(p[o + 1]) + heat(p[o - 1]) + heat(p[o + 320]);
      p[o] = static_cast<uint8_t>(s < 16 ? 0 : (s - 16) / 4);
    }
  }
}

TEST_F(SparkFire, TheFireMatchesThePlainWalkOnRandomPages) {
  std::mt19937 gen(3);
  for (int round = 0; round < 30; ++round) {
    // From cold to full heat, with ever more picture colours among the fire.
    const uint32_t hottest = 1 + round * 128 / 29, pictureShare = round % 5;
    std::vector<uint8_t> expected(65536);
    for (uint8_t& b : expected) {
      b = gen() % 8 < pictureShare ? static_cast<uint8_t>(129 + gen() % 127)
                                   : static_cast<uint8_t>(gen() % (hottest + 1));
    }
    std::copy(expected.begin(), expected.end(), page->bytes.begin());
    PlainFire(expected);
    FireFilter(*page);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), page->bytes.begin())) << round;
  }
}

// Pages the fire meets: sparks scattered over cold rows (tiles it passes
// over next to ones it burns), heat at the left edge carried in, the text's
// colours in the way, and full heat.
TEST_F(SparkFire, TheFireMatchesItsPortableTwinOnSparseAndFullPages) {
  std::mt19937 gen(11);
  for (int round = 0; round < 40; ++round) {
    const uint32_t sparkShare = 1 + round % 4 * 30, pictureShare = round % 3;
    std::vector<uint8_t> start(65536);
    for (uint8_t& b : start) {
      const uint32_t d = gen() % 1000;
      b = d < sparkShare                       ? static_cast<uint8_t>(gen() % 129)
          : d < sparkShare + pictureShare * 40 ? static_cast<uint8_t>(129 + gen() % 127)
                                               : 0;
    }
    if (round % 5 == 4) {
      for (uint8_t& b : start) b = static_cast<uint8_t>(gen() % 129);
    }
    for (int y = 0; y < 200; y += 1 + round % 7)
      start[y * 320 + 169] = static_cast<uint8_t>(gen() % 129);
    std::vector<uint8_t> expected = start;
    PlainFire(expected);
    auto portable = std::make_unique<Page>();
    std::copy(start.begin(), start.end(), portable->bytes.begin());
    std::copy(start.begin(), start.end(), page->bytes.begin());
    FireFilterPortable(*portable);
    FireFilter(*page);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), portable->bytes.begin())) << round;
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), page->bytes.begin())) << round;
  }
}

TEST_F(SparkFire, TheFireSeesItsLeftNeighbourUpdated) {
  At(170, 50) = 100;
  At(319, 50) = 60;
  At(0, 51) = 40;  // column 0 of the next row is the right neighbour of column 319
  FireFilter(*page);
  EXPECT_EQ(At(170, 50), 21);  // (100 - 16) div 4
  EXPECT_EQ(At(171, 50), 1);   // (0 + 21 - 16) div 4, not (0 + 100 - 16) div 4
  EXPECT_EQ(At(318, 50), 11);  // (0 + 60 - 16) div 4
  EXPECT_EQ(At(319, 50), 23);  // (60 + 11 + 40 - 16) div 4
  EXPECT_EQ(At(0, 51), 40);
}

struct SparkFireShow : FreshShow {
  std::vector<uint8_t> one = std::vector<uint8_t>(kPictureBytes, 0);
  std::vector<uint8_t> two = std::vector<uint8_t>(kPictureBytes, 0);
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
};

TEST_F(SparkFireShow, ShowsPictureTwoOnRowZeroAndKeepsTheTextIndex) {
  for (int o = 0; o < 64000; ++o) two[768 + o] = o < 320 ? 200 : 0;
  two[128 * 3] = 252;
  SparkFireTextIndex = 2;
  backend.script = {{3, pc::kKeyEsc}};
  SparkFirePart(960, one.data(), two.data());  // the music has not started: row 0
  // The set-up wait, then frames 1-3; frame 3 reads the Esc that retrace 3 brought.
  EXPECT_EQ(pc::M().retrace, 4u);
  EXPECT_EQ(pc::M().dac[128 * 3], 252 >> 2);
  EXPECT_EQ(pc::M().dac[31 * 3], 248 >> 2);
  EXPECT_TRUE(std::all_of(pc::M().videoMemory.begin(), pc::M().videoMemory.begin() + 320,
                          [](uint8_t b) { return b == 200; }));
  EXPECT_EQ(SparkFireTextIndex, 2);
}

TEST_F(SparkFireShow, EndsAtTheEndTimeBeforeTheFirstFrame) {
  SparkFirePart(0, one.data(), two.data());
  EXPECT_EQ(pc::M().retrace, 1u);
}

}  // namespace
