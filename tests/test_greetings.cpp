// The greetings: the text and palette, the trembling letters, the sparks, the
// glow pass and the part's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/font.h"
#include "driver/random.h"
#include "fresh_show.h"
#include "parts/greetings_internal.h"
#include "parts/parts.h"
#include "text_lines.h"

using namespace parts;
using namespace parts::greetings;
using display::Page;

namespace {

std::unique_ptr<Page> EmptyPage() {
  auto page = std::make_unique<Page>();
  page->bytes.fill(0);
  return page;
}

TEST(GreetingsText, SixteenCenteredLinesOfPlainAsciiThatFitTheScreen) {
  const std::vector<std::string> lines = Lines(GreetingsText);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "           GREETS:");
  EXPECT_EQ(lines[1], "");
  int names = 0;
  for (size_t n = 2; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    EXPECT_LE(line.size(), 32u) << line;
    // A full line's last glyph would reach past column 319 unless it is a comma.
    if (line.size() == 32) {
      EXPECT_EQ(line.back(), ',') << line;
    }
    EXPECT_LE(line.find_first_not_of(' '), 8u) << line;
    for (char c : line) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << line;
    const int perLine =
        static_cast<int>(std::count(line.begin(), line.end(), ',') + (line.back() == ',' ? 0 : 1));
    EXPECT_GE(perLine, 2) << line;
    EXPECT_LE(perLine, 4) << line;
    names += perLine;
  }
  EXPECT_EQ(names, 37);
  EXPECT_LT(std::strlen(GreetingsText) + 1, size_t{kGreetingsBufferSize});
}

TEST(GreetingsPalette, BlackThroughBlueToBlueTintedWhite) {
  uint8_t p[768];
  BuildGreetingsPalette(p);
  EXPECT_EQ(std::vector<uint8_t>(p + 6 * 3, p + 7 * 3), (std::vector<uint8_t>{5, 5, 6}));
  EXPECT_EQ(std::vector<uint8_t>(p + 255 * 3, p + 768), (std::vector<uint8_t>{212, 212, 255}));
}

TEST(GreetingsLayout, OneColourDrawPerCharacterSpacesIncluded) {
  const std::vector<uint8_t> font = BlockFont();
  auto page = EmptyPage();
  driver::RandomSeed = 777;
  DrawGreetingsText(*page, Text("A B\x01Q"), 5, 9, font.data());
  driver::RandomSeed = 777;
  const uint8_t a = static_cast<uint8_t>(150 + driver::Random(100));
  driver::Random(100);  // the space
  const uint8_t b = static_cast<uint8_t>(150 + driver::Random(100));
  const uint8_t q = static_cast<uint8_t>(150 + driver::Random(100));
  auto at = [&](int x, int y) { return (*page)[display::PixelOffset(x, y)]; };
  EXPECT_EQ(at(5, 9), a);
  EXPECT_EQ(at(12, 16), a);
  EXPECT_EQ(at(13, 9), 0);                                     // the 2-pixel gap between cells
  for (int x = 15; x < 25; ++x) EXPECT_EQ(at(x, 12), 0) << x;  // the space
  EXPECT_EQ(at(25, 9), b);
  EXPECT_EQ(at(5, 21), q);  // next line: 12 rows down, back to x0
  EXPECT_EQ(at(5, 20), 0);
  EXPECT_EQ(std::count(page->data(), page->data() + 65536, uint8_t{0}), 65536 - 3 * 64);
}

TEST(GreetingsLayout, TheTextStaysOnTheScreenAtTheFarthestOrigin) {
  if (std::all_of(display::RomFont8x8, display::RomFont8x8 + 128 * 8,
                  [](uint8_t b) { return b == 0; })) {
    GTEST_SKIP() << "the character set is blank in this build";
  }
  auto page = EmptyPage();
  DrawGreetingsText(*page, Text(GreetingsText), 6, 11, display::RomFont8x8);
  // A glyph that reaches past column 319 lands in columns 0-5 of the next row.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ((*page)[display::PixelOffset(x, y)], 0) << x << "," << y;
  }
  EXPECT_TRUE(std::all_of(page->data() + 199 * 320, page->data() + 65536,
                          [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::any_of(page->data() + 198 * 320, page->data() + 199 * 320,
                          [](uint8_t b) { return b != 0; }));
}

// The plain drawing, one pixel at a time, with its 16-bit wrap.
void DrawTextOneByOne(Page& page, const uint8_t* text, uint16_t x0, uint16_t y0,
                      const uint8_t* font) {
  uint16_t y = y0, x = x0;
  for (; *text != 0; ++text) {
    if (*text == 1) {
      y = static_cast<uint16_t>(y + 12);
      x = x0;
      continue;
    }
    const uint8_t colour = static_cast<uint8_t>(150 + driver::Random(100));
    for (int j = 0; j < 8; ++j) {
      for (int k = 0; k < 8; ++k) {
        if ((font[(*text & 0x7F) * 8 + j] & (0x80 >> k)) != 0) {
          page[static_cast<uint16_t>(display::PixelOffset(x, y + j) + k)] = colour;
        }
      }
    }
    x = static_cast<uint16_t>(x + 10);
  }
}

// Random glyphs over a random page, long lines and short ones, and origins
// whose rows run past offset 65535.
TEST(GreetingsLayout, DrawsAsThePlainOneAtATimeWrapsIncluded) {
  uint32_t seed = 99;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  std::vector<uint8_t> font(128 * 8);
  for (uint8_t& b : font) b = static_cast<uint8_t>(next());
  std::vector<uint8_t> text(300);
  for (size_t i = 0; i < text.size(); ++i) {  // the first line is 150 long
    text[i] = static_cast<uint8_t>(i > 150 && next() % 12 == 0 ? 1 : 2 + next() % 126);
  }
  text.back() = 0;
  const uint16_t origins[][2] = {{4, 9}, {252, 204}, {318, 190}, {0, 0}, {65530, 3}};
  for (const auto& [x0, y0] : origins) {
    auto page = EmptyPage();
    for (uint8_t& b : page->bytes) b = static_cast<uint8_t>(next());
    auto expected = std::make_unique<Page>(*page);
    driver::RandomSeed = 31337;
    DrawTextOneByOne(*expected, text.data(), x0, y0, font.data());
    const uint32_t seedAfter = driver::RandomSeed;
    driver::RandomSeed = 31337;
    DrawGreetingsText(*page, text.data(), x0, y0, font.data());
    EXPECT_EQ(driver::RandomSeed, seedAfter);
    EXPECT_TRUE(std::equal(expected->data(), expected->data() + 65536, page->data()))
        << x0 << "," << y0;
  }
}

// In place, a lone spark lights its left and upper neighbours before the
// pass reaches it: they become 250 div 5 - 8 = 42, and then the spark
// itself (250 + 42 + 42) div 5 - 8 = 58.
TEST(GreetingsGlow, ALoneSparkOf250Gives42ToTheNeighboursThatComeFirst) {
  auto page = EmptyPage();
  const uint16_t o = 100 * 320 + 100;
  (*page)[o] = 250;
  (*page)[50 * 320 + 50] = 44;  // 44 div 5 - 8 < 0: gone, and lights nothing
  GlowPage(*page);
  EXPECT_EQ((*page)[o - 1], 42);
  EXPECT_EQ((*page)[o - 320], 42);
  EXPECT_EQ((*page)[o], 58);
  EXPECT_EQ((*page)[o + 1], 3);    // 58 div 5 - 8
  EXPECT_EQ((*page)[o + 320], 3);  // (58 + 0 + 0) div 5 - 8: the left one is 0 by then
  EXPECT_EQ(std::count(page->data(), page->data() + 65536, uint8_t{0}), 65536 - 5);
}

TEST(GreetingsGlow, TheLeftAndUpperNeighboursCountWithTheirNewValues) {
  auto page = EmptyPage();
  (*page)[100] = 250;  // row 0: no upper neighbours
  (*page)[101] = 250;
  GlowPage(*page);
  EXPECT_EQ((*page)[99], 42);
  EXPECT_EQ((*page)[100], 100);  // (250 + 250 + 42) div 5 - 8
  EXPECT_EQ((*page)[101], 62);   // (250 + 100) div 5 - 8, not (250 + 250) div 5 - 8
  EXPECT_EQ((*page)[420], 12);   // (100 + 0) div 5 - 8: the new 100 above, not 250
}

TEST(GreetingsGlow, NeighboursPastTheEndsOfTheScreenCountZero) {
  auto page = EmptyPage();
  Page& p = *page;
  // Bytes a wrapping or unbounded pass would read as neighbours.
  p[65535] = p[65216] = 200;  // left of and above offset 0, wrapped
  p[64000] = p[64319] = 200;  // right of and below the last pixel
  p[0] = 100;
  p[1] = 50;
  p[320] = 25;
  p[63999] = 100;
  GlowPage(p);
  EXPECT_EQ(p[0], 27);  // (100 + 50 + 25) div 5 - 8
  // 63998 and 63679 become 100 div 5 - 8 = 12 first; then (100 + 12 + 12) div 5 - 8.
  EXPECT_EQ(p[63998], 12);
  EXPECT_EQ(p[63679], 12);
  EXPECT_EQ(p[63999], 16);
}

// The plain pass, one pixel at a time in offset order.
void GlowOneByOne(Page& page) {
  auto at = [&](int32_t o) { return o >= 0 && o < 64000 ? int32_t{page.bytes[o]} : 0; };
  for (int32_t o = 0; o < 64000; ++o) {
    const int32_t sum = at(o) + at(o - 1) + at(o + 1) + at(o - 320) + at(o + 320);
    page.bytes[o] = static_cast<uint8_t>(std::max(sum / 5 - 8, 0));
  }
}

// Both the pass and its twin without SSE2. Rows of one value each give long
// runs whose new values hang on the value a run starts from, which random
// bytes forget within a few pixels.
TEST(GreetingsGlow, TheWholePassMatchesThePlainOneAtATime) {
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  struct Case {
    const char* name;
    std::function<uint8_t(uint32_t offset)> byte;
  };
  uint8_t rowValue[205];
  const Case cases[] = {
      {"all 255, the largest sums", [](uint32_t) { return uint8_t{255}; }},
      {"all 0", [](uint32_t) { return uint8_t{0}; }},
      {"random bytes", [&](uint32_t) { return static_cast<uint8_t>(next()); }},
      {"random dark bytes", [&](uint32_t) { return static_cast<uint8_t>(next() % 60); }},
      {"random bytes and sparks of 255",
       [&](uint32_t) { return static_cast<uint8_t>(next() % 4 == 0 ? 255 : next()); }},
      {"rows of one random value", [&](uint32_t o) { return rowValue[o / 320]; }},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 4; ++round) {
      for (uint8_t& v : rowValue) v = static_cast<uint8_t>(next());
      auto page = EmptyPage();
      for (uint32_t o = 0; o < 65536; ++o) page->bytes[o] = c.byte(o);
      auto expected = std::make_unique<Page>(*page);
      auto portable = std::make_unique<Page>(*page);
      GlowOneByOne(*expected);
      GlowPage(*page);
      GlowPagePortable(*portable);
      ASSERT_TRUE(std::equal(expected->data(), expected->data() + 65536, page->data()))
          << c.name << ", round " << round;
      ASSERT_TRUE(std::equal(expected->data(), expected->data() + 65536, portable->data()))
          << c.name << ", round " << round << ", without SSE2";
    }
  }
}

struct Greetings : FreshShow {
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
};

TEST_F(Greetings, AFrameDrawsTextAtATremblingOriginThenSparksThenGlows) {
  backend.script = {{0, pc::kKeyEsc}};  // read in the first frame, which finishes
  backend.DeliverDueKeys();
  driver::RandomSeed = 4242;
  GreetingsPart(896);
  EXPECT_EQ(pc::M().retrace, 1u);

  auto expected = EmptyPage();
  driver::RandomSeed = 4242;
  const uint16_t x0 = static_cast<uint16_t>(2 + driver::Random(5));
  const uint16_t y0 = static_cast<uint16_t>(8 + driver::Random(4));
  DrawGreetingsText(*expected, Text(GreetingsText), x0, y0, display::RomFont8x8);
  ScatterGreetingSparks(*expected);
  GlowPage(*expected);
  EXPECT_TRUE(std::equal(expected->data(), expected->data() + 65536, display::WorkScreen->data()));
  EXPECT_TRUE(std::equal(expected->data(), expected->data() + 64000, pc::M().videoMemory.data()));
  EXPECT_EQ(pc::M().dac[255 * 3 + 2], 255 >> 2);
}

TEST_F(Greetings, RunsUntilTheEndTimeWithoutAFrameLimit) {
  EXPECT_EQ((GreetingsPart(0), pc::M().retrace), 0u);
  backend.script = {{200, pc::kKeyEsc}};
  GreetingsPart(896);
  EXPECT_EQ(pc::M().retrace, 201u);
}

}  // namespace
