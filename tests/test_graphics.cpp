#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "display/flip_changed.h"
#include "display/graphics.h"
#include "fresh_show.h"
#include "platform/pc.h"

using namespace display;

namespace {

struct Graphics : FreshShow {
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
  Page& work() { return *WorkScreen; }
  // Offsets of every non-zero byte of WorkScreen.
  std::vector<uint32_t> Inked() {
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < 65536; ++i) {
      if (work().bytes[i] != 0) offsets.push_back(i);
    }
    return offsets;
  }
  std::vector<uint32_t> Row(uint32_t y, uint32_t from, uint32_t to) {
    std::vector<uint32_t> offsets;
    for (uint32_t x = from; x <= to; ++x) offsets.push_back(y * 320 + x);
    return offsets;
  }
};

TEST_F(Graphics, SecondEnterNeitherReallocatesNorClears) {
  Page* before = WorkScreen;
  work()[100] = 7;
  (*ShadowScreen)[200] = 9;
  ASSERT_TRUE(EnterGraphicsMode());
  EXPECT_EQ(WorkScreen, before);
  EXPECT_EQ(work()[100], 7);
  EXPECT_EQ((*ShadowScreen)[200], 9);
}

struct LineCase {
  int16_t x1, y1, x2, y2;
  std::vector<std::pair<int, int>> ranges;  // inclusive x ranges on row y1
};

TEST_F(Graphics, DrawLineCoversFromTheSmallerToJustBeforeTheLargerEnd) {
  const LineCase cases[] = {
      {0, 0, 10, 0, {{0, 9}}},        {10, 0, 0, 0, {{0, 9}}}, {-5, 0, 5, 0, {{0, 4}}},
      {0, 199, 319, 199, {{0, 318}}}, {7, 3, 7, 3, {{7, 7}}},
  };
  for (const LineCase& c : cases) {
    ClearWorkScreen();
    DrawLine(c.x1, c.y1, c.x2, c.y2, 5);
    std::vector<uint32_t> expected;
    for (auto [from, to] : c.ranges) {
      for (uint32_t o : Row(c.y1, from, to)) expected.push_back(o);
    }
    EXPECT_EQ(Inked(), expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(Graphics, DrawLineWithEndsFarApartWrapsItsDifferences) {
  // Dx = 32767 - (-32768) wraps to -1 in 16 bits: the line walks one step left,
  // from x = -32768 + (-65536 / 2) / 65536, which is never on screen.
  DrawLine(-32768, 10, 32767, 10, 3);
  EXPECT_TRUE(Inked().empty());
  // From far left to on-screen: only the visible pixels, none past the right end.
  DrawLine(-30000, 50, 100, 50, 4);
  std::vector<uint32_t> inked = Inked();
  ASSERT_FALSE(inked.empty());
  for (uint32_t o : inked) {
    EXPECT_EQ(o / 320, 50u);
    EXPECT_LT(o % 320, 100u);
  }
}

TEST_F(Graphics, ThickLineOfSizeOneMatchesDrawLine) {
  const int16_t lines[][4] = {{3, 4, 90, 60}, {-20, 199, 319, -5}, {300, 10, 2, 190}};
  for (const auto& l : lines) {
    ClearWorkScreen();
    DrawLine(l[0], l[1], l[2], l[3], 1);
    const std::vector<uint32_t> thin = Inked();
    ClearWorkScreen();
    DrawThickLine(l[0], l[1], l[2], l[3], 1, 1);
    EXPECT_EQ(Inked(), thin);
  }
}

TEST_F(Graphics, ThickLineOfSizeFourIsCentredOnTheLine) {
  // H = 2: the line runs from (8, 8) to (8, 8); the one square fills 8..11.
  DrawThickLine(10, 10, 10, 10, 6, 4);
  std::vector<uint32_t> expected;
  for (uint32_t y = 8; y < 12; ++y) {
    for (uint32_t o : Row(y, 8, 11)) expected.push_back(o);
  }
  EXPECT_EQ(Inked(), expected);
}

TEST_F(Graphics, ThickLineOfSizeThreeHundredWrapsInsideThePage) {
  // The row bound 200 - 300 wraps to 65436: nearly every row passes, while a
  // column passes only up to x = 20. Each square is 300 rows of 300 bytes.
  DrawThickLine(150, 150, 150, 150, 9, 300);
  // One square at (0, 0): 300 rows at 320-byte stride, wrapping at 65536.
  size_t count = 0;
  for (uint32_t i = 0; i < 65536; ++i) count += work().bytes[i] == 9;
  std::vector<bool> expected(65536, false);
  for (uint32_t r = 0; r < 300; ++r) {
    for (uint32_t c = 0; c < 300; ++c) expected[(r * 320 + c) & 0xFFFF] = true;
  }
  size_t expectedCount = 0;
  for (bool b : expected) expectedCount += b;
  EXPECT_EQ(count, expectedCount);
  for (uint32_t i = 0; i < 65536; ++i) ASSERT_EQ(work().bytes[i] == 9, expected[i]) << i;
}

// DrawThickLine byte by byte: the walk, and each square's bytes one at a time
// at 16-bit offsets.
void ReferenceThickLine(Page& page, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour,
                        int16_t size) {
  const auto h = static_cast<uint16_t>(size >> 1);
  x1 = static_cast<int16_t>(x1 - h), y1 = static_cast<int16_t>(y1 - h);
  x2 = static_cast<int16_t>(x2 - h), y2 = static_cast<int16_t>(y2 - h);
  const auto dx = static_cast<int16_t>(x2 - x1), dy = static_cast<int16_t>(y2 - y1);
  const int32_t n = std::max(std::abs(int32_t{dx}), std::abs(int32_t{dy})) + 1;
  const auto stepX = static_cast<uint32_t>(dx * 65536 / n);
  const auto stepY = static_cast<uint32_t>(dy * 65536 / n);
  uint32_t x = static_cast<uint32_t>(int32_t{x1}) << 16, y = static_cast<uint32_t>(int32_t{y1})
                                                             << 16;
  const auto side = static_cast<uint16_t>(size);
  for (int32_t i = 0; i < n; ++i) {
    x += stepX, y += stepY;
    if (x > uint32_t{static_cast<uint16_t>(320 - size)} << 16) continue;
    if (y > uint32_t{static_cast<uint16_t>(200 - size)} << 16) continue;
    const auto top = static_cast<uint16_t>((y >> 16) * 320 + (x >> 16));
    for (uint16_t r = 0; r < side; ++r) {
      for (uint16_t c = 0; c < side; ++c) page[static_cast<uint16_t>(top + r * 320 + c)] = colour;
    }
  }
}

TEST_F(Graphics, ThickLinesMatchTheBytewiseReferenceOnRandomLines) {
  std::mt19937 random(7);
  auto coordinate = [&] { return static_cast<int16_t>(random() % 1100) - 400; };
  // Sides the fast paths know, others, and sides past 200 whose squares wrap.
  const int16_t sides[] = {1, 2, 3, 4, 7, 8, 16, 17, 40, 199, 201, 260, 300, 330};
  auto expected = std::make_unique<Page>();
  for (int round = 0; round < 200; ++round) {
    const int16_t x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
    const int16_t size = sides[round % std::size(sides)];
    const auto colour = static_cast<uint8_t>(round);
    *expected = work();
    ReferenceThickLine(*expected, x1, y1, x2, y2, colour, size);
    DrawThickLine(x1, y1, x2, y2, colour, size);
    ASSERT_TRUE(work().bytes == expected->bytes)
        << x1 << "," << y1 << " " << x2 << "," << y2 << " size " << size;
  }
}

// Spans and columns against a byte-by-byte walk that wraps every offset, on
// a random page: short and long strokes, near the page's end and through it,
// columns that wrap more than once.
TEST_F(Graphics, SpansAndColumnsMatchTheWrappingWalk) {
  std::mt19937 random(23);
  auto expected = std::make_unique<Page>();
  for (auto& b : work().bytes) b = static_cast<uint8_t>(random());
  *expected = work();
  const uint16_t starts[] = {0, 1, 63999, 65503, 65504, 65505, 65535};
  const uint16_t lengths[] = {0, 1, 31, 32, 33, 320, 700};
  for (int i = 0; i < 3000; ++i) {
    const bool named = i < 49;
    const uint16_t start = named ? starts[i % 7] : static_cast<uint16_t>(random());
    const uint16_t length = named ? lengths[i / 7] : static_cast<uint16_t>(random() % 40);
    const auto colour = static_cast<uint8_t>(random());
    const bool column = random() % 2 == 0;
    for (uint32_t k = 0; k < length; ++k) {
      (*expected)[static_cast<uint16_t>(start + k * (column ? 320u : 1u))] = colour;
    }
    const auto x = static_cast<int16_t>(start);
    column ? FillColumn(x, 0, length, colour) : FillSpan(x, 0, length, colour);
    ASSERT_TRUE(work().bytes == expected->bytes) << start << " " << length << " " << column;
  }
}

TEST_F(Graphics, ThickLinesOnAndAroundTheScreenMatchTheBytewiseReference) {
  // Ends on the screen walk without a bound check; ends just past an edge
  // check every point.
  std::mt19937 random(11);
  auto coordinate = [&](int limit) { return static_cast<int16_t>(random() % (limit + 20)) - 10; };
  auto expected = std::make_unique<Page>();
  for (int round = 0; round < 400; ++round) {
    const auto size = static_cast<int16_t>(1 + round % 20);
    const int16_t x1 = coordinate(320), y1 = coordinate(200);
    const int16_t x2 = coordinate(320), y2 = coordinate(200);
    const auto colour = static_cast<uint8_t>(round);
    *expected = work();
    ReferenceThickLine(*expected, x1, y1, x2, y2, colour, size);
    if (size == 1) {
      DrawLine(x1, y1, x2, y2, colour);
    } else {
      DrawThickLine(x1, y1, x2, y2, colour, size);
    }
    ASSERT_TRUE(work().bytes == expected->bytes)
        << x1 << "," << y1 << " " << x2 << "," << y2 << " size " << size;
  }
}

TEST_F(Graphics, ThickLinesWhollyOnTheScreenMatchTheBytewiseReference) {
  // Squares that all lie on the screen are drawn a run per row: steep, flat
  // and diagonal lines, points, sides up to the screen's height, runs of every
  // length class.
  std::mt19937 random(13);
  auto expected = std::make_unique<Page>();
  for (int round = 0; round < 600; ++round) {
    const int16_t sides[] = {2, 3, 5, 8, 15, 16, 17, 33, 64, 130, 200};
    const int16_t size =
        round < 300 ? static_cast<int16_t>(2 + round % 24) : sides[round % std::size(sides)];
    const int16_t h = size >> 1;
    auto coordinate = [&](int limit) {
      return static_cast<int16_t>(h + random() % static_cast<uint32_t>(limit - size + 1));
    };
    int16_t x1 = coordinate(320), y1 = coordinate(200), x2 = coordinate(320), y2 = coordinate(200);
    if (round % 5 == 1) x2 = static_cast<int16_t>(x1 + (x2 - x1) / 8);
    if (round % 5 == 2) y2 = static_cast<int16_t>(y1 + (y2 - y1) / 8);
    if (round % 5 == 3) x2 = x1, y2 = y1;
    const auto colour = static_cast<uint8_t>(round);
    *expected = work();
    ReferenceThickLine(*expected, x1, y1, x2, y2, colour, size);
    DrawThickLine(x1, y1, x2, y2, colour, size);
    ASSERT_TRUE(work().bytes == expected->bytes)
        << x1 << "," << y1 << " " << x2 << "," << y2 << " size " << size;
  }
}

TEST_F(Graphics, BatchesOfThickLinesMatchTheBytewiseReferenceInTheirOrder) {
  // Thin and side-2 lines on the screen are held back and stored together:
  // they must still land in order between the thicker and clipped ones, in
  // batches long enough to fill the held-back squares many times over; the
  // SSE2 steps and the plain ones alike.
  std::mt19937 random(17);
  auto expected = std::make_unique<Page>();
  auto before = std::make_unique<Page>();
  std::vector<ThickLine> lines(3000);
  for (int round = 0; round < 6; ++round) {
    for (ThickLine& l : lines) {
      const bool near = random() % 8 != 0;
      auto coordinate = [&](int limit) {
        return static_cast<int16_t>(near ? random() % limit : random() % 1100 - 400);
      };
      const int16_t sides[] = {1, 1, 1, 2, 2, 3, 5, 17};
      l = {coordinate(320),
           coordinate(200),
           coordinate(320),
           coordinate(200),
           static_cast<uint8_t>(random()),
           sides[random() % std::size(sides)]};
      if (random() % 2 != 0) l.x2 = static_cast<int16_t>(l.x1 + random() % 9 - 4);
    }
    // Long lines whose steps are under a pixel: more points on the screen
    // than a line with both ends on it has.
    lines[round] = {-30000, 50, 30000, 60, static_cast<uint8_t>(round), int16_t(1 + round % 3)};
    lines[100 + round] = {20, -900, 21, 900, static_cast<uint8_t>(round), int16_t(1 + round % 3)};
    *expected = work();
    *before = work();
    for (const ThickLine& l : lines) {
      ReferenceThickLine(*expected, l.x1, l.y1, l.x2, l.y2, l.colour, l.size);
    }
    DrawThickLinesPortable(lines.data(), static_cast<uint32_t>(lines.size()));
    ASSERT_TRUE(work().bytes == expected->bytes) << "plain, round " << round;
    work() = *before;
    DrawThickLines(lines.data(), static_cast<uint32_t>(lines.size()));
    ASSERT_TRUE(work().bytes == expected->bytes) << "round " << round;
  }
}

TEST_F(Graphics, FillsAndBlitsWrapAtTheEndOfThePage) {
  FillSpan(319, 204, 10, 1);  // offset 65599 wraps to 63
  for (uint32_t o = 63; o < 73; ++o) EXPECT_EQ(work().bytes[o], 1) << o;
  ClearWorkScreen();
  FillSpan(255, 204, 10, 2);  // offset 65535, then 0..8
  EXPECT_EQ(work().bytes[65535], 2);
  for (uint32_t o = 0; o < 9; ++o) EXPECT_EQ(work().bytes[o], 2);
  EXPECT_EQ(work().bytes[9], 0);
  ClearWorkScreen();
  FillColumn(10, 199, 3, 3);  // 63690, 64010, 64330
  EXPECT_EQ(Inked(), (std::vector<uint32_t>{63690, 64010, 64330}));
  ClearWorkScreen();
  const uint8_t block[6] = {1, 2, 3, 4, 5, 6};
  BlitBlock(block, 318, 204, 3, 2);  // rows at 65598 -> 62 and 65918 -> 382
  EXPECT_EQ(work().bytes[62], 1);
  EXPECT_EQ(work().bytes[64], 3);
  EXPECT_EQ(work().bytes[382], 4);
  EXPECT_EQ(work().bytes[384], 6);
}

TEST_F(Graphics, FlipChangedWritesExactlyTheChangedWords) {
  auto& video = pc::M().videoMemory;
  work()[5] = 1;
  work()[63999] = 2;
  work()[64000] = 3;  // never looked at
  video.fill(0xEE);   // a marker: only written words change
  FlipChanged();
  for (uint32_t i = 0; i < 64000; ++i) {
    const bool changedWord = i / 4 == 1 || i / 4 == 15999;
    ASSERT_EQ(video[i], changedWord ? work()[static_cast<uint16_t>(i)] : 0xEE) << i;
  }
  EXPECT_EQ((*ShadowScreen)[64000], 0);
  // Nothing changed: nothing written.
  video.fill(0xEE);
  FlipChanged();
  for (uint32_t i = 0; i < 64000; ++i) ASSERT_EQ(video[i], 0xEE);
  // After a clear, exactly the non-zero words, the last one included.
  ClearWorkScreen();
  FlipChanged();
  EXPECT_EQ(video[4], 0);
  EXPECT_EQ(video[63996], 0);
  EXPECT_EQ(video[0], 0xEE);
}

TEST_F(Graphics, FlipChangedMatchesTheWordwiseReferenceOnEveryPath) {
  auto& video = pc::M().videoMemory;
  for (FlipPath path : {FlipPath::kPlain, FlipPath::kSse2, FlipPath::kAvx2}) {
    if (!FlipPathRuns(path)) continue;
    std::mt19937 random(3);
    for (int round = 0; round < 40; ++round) {
      // Video memory apart from the shadow, to see which words are written; a
      // few changes or many, scattered over the page.
      for (auto& b : video) b = static_cast<uint8_t>(random());
      for (auto& b : ShadowScreen->bytes) b = static_cast<uint8_t>(random());
      work() = *ShadowScreen;
      const uint32_t changes = round % 2 == 0 ? round : 5000 * round;
      for (uint32_t i = 0; i < changes; ++i) work().bytes[random() % 65536] ^= 1 + random() % 255;
      std::vector<uint8_t> expectedVideo(video.begin(), video.end());
      Page expectedShadow = *ShadowScreen;
      for (uint32_t o = 0; o < 64000; o += 4) {
        if (std::memcmp(&work().bytes[o], &expectedShadow.bytes[o], 4) == 0) continue;
        std::memcpy(&expectedVideo[o], &work().bytes[o], 4);
        std::memcpy(&expectedShadow.bytes[o], &work().bytes[o], 4);
      }
      FlipChangedOn(path);
      ASSERT_TRUE(std::equal(video.begin(), video.end(), expectedVideo.begin()))
          << static_cast<int>(path) << " " << round;
      ASSERT_TRUE(ShadowScreen->bytes == expectedShadow.bytes) << static_cast<int>(path) << round;
    }
  }
}

TEST_F(Graphics, FadeWorkScreenSaturatesAtZero) {
  const std::pair<uint8_t, uint16_t> fades[] = {{3, 8}, {200, 0}, {200, 255}, {10, 0x0103}};
  for (auto [value, amount] : fades) {
    work().bytes.fill(value);
    FadeWorkScreen(amount);
    const int a = amount & 0xFF;
    EXPECT_EQ(work()[0], value > a ? value - a : 0);
    EXPECT_EQ(work()[63999], value > a ? value - a : 0);
    EXPECT_EQ(work()[64000], value);  // outside the screen: untouched
  }
}

TEST_F(Graphics, SetPaletteShiftsToSixBitsAndDirectKeepsThem) {
  uint8_t palette[768];
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i);
  SetPalette(palette);
  EXPECT_EQ(pc::M().dac[767], 255 >> 2);
  EXPECT_EQ(pc::M().dac[5], 5 >> 2);
  SetPaletteDirect(palette);
  EXPECT_EQ(pc::M().dac[63], 63);
  EXPECT_EQ(pc::M().dac[64], 0);  // a DAC register holds six bits
}

TEST_F(Graphics, BulkDacWriteMatchesBytewiseWritesFromAnyIndexAndComponent) {
  std::mt19937 random(7);
  std::vector<uint8_t> values(2000);
  for (int round = 0; round < 50; ++round) {
    for (uint8_t& v : values) v = static_cast<uint8_t>(random());
    const auto index = static_cast<uint8_t>(random());
    const uint32_t component = random() % 3;
    const uint32_t count =
        round < 4 ? std::array<uint32_t, 4>{0, 1, 768, 2000}[round] : random() % values.size();
    const auto start = [&] {
      pc::DacSetWriteIndex(index);
      for (uint32_t i = 0; i < component; ++i) pc::DacWrite(uint8_t{0});
    };
    start();
    for (uint32_t i = 0; i < count; ++i) pc::DacWrite(values[i]);
    const auto dac = pc::M().dac;
    const uint8_t writeIndex = pc::M().dacWriteIndex, nextComponent = pc::M().dacComponent;
    start();
    pc::DacWrite(values.data(), count);
    EXPECT_EQ(pc::M().dac, dac);
    EXPECT_EQ(pc::M().dacWriteIndex, writeIndex);
    EXPECT_EQ(pc::M().dacComponent, nextComponent);
  }
}

TEST_F(Graphics, KeyAvailableLeavesTheKeyAndReadKeyCodeTakesIt) {
  pc::PushKey(EscKey);
  EXPECT_TRUE(KeyAvailable());
  EXPECT_TRUE(KeyAvailable());
  EXPECT_EQ(ReadKeyCode(), EscKey);
  EXPECT_FALSE(KeyAvailable());
}

TEST_F(Graphics, ReadKeyCodeOnAnEmptyBufferWaitsForTheScriptedKey) {
  backend.script = {{5, pc::kKeyEnter}};
  const uint64_t before = pc::M().retrace;
  EXPECT_EQ(ReadKeyCode(), pc::kKeyEnter);
  EXPECT_EQ(pc::M().retrace, before + 5);
}

TEST_F(Graphics, ShutdownRequestMakesEveryReadAnEsc) {
  pc::PushKey(pc::kKeyEnter);
  pc::RequestShutdown();
  EXPECT_TRUE(KeyAvailable());
  EXPECT_EQ(ReadKeyCode(), EscKey);
  EXPECT_EQ(ReadKeyCode(), EscKey);
}

}  // namespace
