// Trembling greetings in glowing letters, sparks of light, a blur that
// smears the light right and down while it fades.
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "display/font.h"
#include "driver/random.h"
#include "parts/greetings_internal.h"
#include "parts/part_loop.h"
#include "parts/parts.h"

namespace parts {

void GreetingsPart(int32_t endTime) {
  using namespace greetings;
  auto text = std::make_unique<uint8_t[]>(kGreetingsBufferSize);
  std::memcpy(text.get(), GreetingsText, std::strlen(GreetingsText) + 1);  // with its end mark
  uint16_t key = 0;
  uint8_t palette[768];
  BuildGreetingsPalette(palette);
  display::SetPalette(palette);
  display::Page& page = *display::WorkScreen;
  // The music is tested before the key here; the part starts on the screen
  // the sparklers leave.
  while (part_loop::BeforeEnd(endTime) && key != display::EscKey) {
    key = part_loop::ReadFrameKey();
    const uint16_t x0 = static_cast<uint16_t>(2 + driver::Random(5));
    const uint16_t y0 = static_cast<uint16_t>(8 + driver::Random(4));
    DrawGreetingsText(page, text.get(), x0, y0, display::RomFont8x8);
    ScatterGreetingSparks(page);
    GlowPage(page);
    display::FlipChanged();
    display::WaitRetrace();
  }
}

namespace greetings {

// The greeted are groups and people of the scene we imagine; none is real.
// Lines stay within 31 characters, so that at the rightmost origin even a
// glyph that fills its whole cell ends at column 319.
const char GreetingsText[] =
    "           GREETS:"
    "\x01"
    ""
    "\x01"
    "Frostlark, Glimowl, Kelvinauts,"
    "\x01"
    "   Wimbrel, Kuurahaze, Iglooz,"
    "\x01"
    " Polarkeks, Mossgrave, Tindrel,"
    "\x01"
    "  Nordglint, Tiltwit, Floemitt,"
    "\x01"
    "      Thawmonks, Okkovist,"
    "\x01"
    " Yetiware, Hoarcrew, Quiltbyte,"
    "\x01"
    "     Birchsmoke, Kipvantar,"
    "\x01"
    " Glazewerk, Snorlux, Fjeldgrau,"
    "\x01"
    "  Tamsiq, Pixelmitt, Slushwerk,"
    "\x01"
    "  Lampfish, Brr Unit, Nixwick,"
    "\x01"
    "      Ottoboreal, Scarfbox,"
    "\x01"
    " Snowgoons, Veldaru, Cocoamoth,"
    "\x01"
    "    Mittenware, Mulled Byte,"
    "\x01"
    "    Pinecone Orbit, Sleetbox";

static_assert(sizeof(GreetingsText) <= kGreetingsBufferSize);

namespace {

using display::Page;
using display::ScreenHeight;
using display::ScreenWidth;

// The eight bytes a glyph row covers: byte k is FFh where bit 7 - k is set.
using RowMasks = std::array<uint64_t, 256>;
constexpr RowMasks kRowMasks = [] {
  RowMasks t{};
  for (uint32_t bits = 0; bits < 256; ++bits) {
    std::array<uint8_t, 8> bytes{};
    for (uint32_t k = 0; k < 8; ++k) bytes[k] = (bits & (0x80u >> k)) != 0 ? 0xFF : 0;
    t[bits] = std::bit_cast<uint64_t>(bytes);
  }
  return t;
}();

// A glyph row whose eight bytes may run past offset 65535 wraps to 0.
void DrawWrappingRow(Page& page, uint8_t bits, uint16_t row, uint8_t colour) {
  for (uint16_t k = 0; k < 8; ++k) {
    if ((bits & (0x80u >> k)) != 0) page[static_cast<uint16_t>(row + k)] = colour;
  }
}

void DrawGlyph(Page& page, const uint8_t* glyph, uint16_t x, uint16_t y, uint8_t colour) {
  const uint64_t fill = colour * 0x0101010101010101u;
  for (uint16_t j = 0; j < 8; ++j) {
    const uint8_t bits = glyph[j];
    const uint16_t row = display::PixelOffset(x, static_cast<uint16_t>(y + j));
    if (row > page.bytes.size() - 8) {
      DrawWrappingRow(page, bits, row, colour);
      continue;
    }
    const uint64_t mask = kRowMasks[bits];
    uint64_t eight;
    std::memcpy(&eight, page.data() + row, 8);
    eight = (eight & ~mask) | (fill & mask);
    std::memcpy(page.data() + row, &eight, 8);
  }
}

// The colours of the next characters of the text, up to a line break or
// the end or kShades of them: one Random(100) draw each, in order.
constexpr uint32_t kShades = 64;
uint32_t DrawShades(const uint8_t* text, uint8_t* shades) {
  uint32_t count = 0;
  while (count < kShades && text[count] > 1) ++count;
  driver::RandomBytes(shades, count, 100);
  return count;
}

// The new value of one pixel from its five-pixel sum.
// max(sum div 5 - 8, 0) for every sum of five bytes, as a table: a step of
// the pass is then an add and a load.
constexpr uint32_t kMaxGlowSum = 5 * 255;
using GlowTable = std::array<uint8_t, kMaxGlowSum + 1>;
constexpr GlowTable kGlow = [] {
  GlowTable t{};
  for (uint32_t sum = 0; sum <= kMaxGlowSum; ++sum) {
    const int32_t v = static_cast<int32_t>(sum / 5) - 8;
    t[sum] = static_cast<uint8_t>(v > 0 ? v : 0);
  }
  return t;
}();

// The pass is one serial chain: every pixel needs the new value of its left
// neighbour. A row is cut into lanes whose chains run side by side; what
// starts each lane comes from a shorter chain over whole blocks of pixels.
//
// With s the sum of the four other neighbours less 40, a step is
// L' = max((s + L) div 5 - 8, 0) = max(s + L, 0) div 5, because flooring
// commutes with max(., 0) and with adding an integer. Flooring twice by 5
// is flooring once by 25, so j + 1 steps from a start L0 are one floor
// division of a scaled value: U = L0, then U := max(U + 5^j * s_j, 0) for
// j = 0, 1, ..., and the new value after step j is U div 5^(j + 1). Each
// scaled step is x -> max(x + k, m); two such maps make one more of the same
// kind, max(max(x + k1, m1) + k2, m2) = max(x + (k1 + k2), max(m1 + k2, m2)),
// so a whole block folds into one map worked out before its start is known.
// The chain across a row is then one add, one max and one division a block.
constexpr uint32_t kBlock = 20;                   // pixels folded into one map
constexpr uint32_t kLanes = 8;                    // chains that run side by side
constexpr uint32_t kLane = ScreenWidth / kLanes;  // 40 pixels, two blocks
static_assert(ScreenWidth % kBlock == 0 && kLane % kBlock == 0);

// 5^j for j = 0..20. The scaled values stay below 256 * 5^20 + 1235 * 5^20
// (about 1.5e17), far inside 63 bits.
constexpr std::array<int64_t, kBlock + 1> kPowersOf5 = [] {
  std::array<int64_t, kBlock + 1> t{};
  int64_t v = 1;
  for (int64_t& x : t) {
    x = v;
    v *= 5;
  }
  return t;
}();

struct ScaledStep {
  int64_t add;  // x -> max(x + add, floor)
  int64_t floor;
};

inline int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }

ScaledStep FoldBlock(const int16_t* s) {
  ScaledStep step{0, 0};
#pragma GCC unroll 20
  for (uint32_t j = 0; j < kBlock; ++j) {
    const int64_t k = kPowersOf5[j] * s[j];
    step.add += k;
    step.floor = Max(step.floor + k, 0);
  }
  return step;
}

// For each pixel of a row, the sum of its neighbours other than the left
// one, less 40. The right neighbour of the last pixel is the first of the
// next row, or 0 on the last row.
void RowSums(const uint8_t* __restrict row, const uint8_t* __restrict above,
             const uint8_t* __restrict below, uint32_t right, int16_t* __restrict s) {
  for (uint32_t c = 0; c + 1 < ScreenWidth; ++c) {
    s[c] = static_cast<int16_t>(row[c] + row[c + 1] + above[c] + below[c] - 40);
  }
  const uint32_t c = ScreenWidth - 1;
  s[c] = static_cast<int16_t>(row[c] + right + above[c] + below[c] - 40);
}

// The start of every lane and the row's last new value, from the start of
// the row.
uint32_t LaneStarts(const int16_t* s, uint32_t left, uint32_t* starts) {
  ScaledStep steps[ScreenWidth / kBlock];
  for (uint32_t b = 0; b < ScreenWidth / kBlock; ++b) steps[b] = FoldBlock(s + b * kBlock);
  int64_t l = left;
  for (uint32_t b = 0; b < ScreenWidth / kBlock; ++b) {
    if (b % (kLane / kBlock) == 0) starts[b / (kLane / kBlock)] = static_cast<uint32_t>(l);
    const uint64_t u = static_cast<uint64_t>(Max(l + steps[b].add, steps[b].floor));
    l = static_cast<int64_t>(u / static_cast<uint64_t>(kPowersOf5[kBlock]));
  }
  return static_cast<uint32_t>(l);
}

// The plain steps, eight lanes side by side: eight independent chains,
// each in a register of its own.
void GlowLanes(uint8_t* __restrict row, const int16_t* __restrict s, const uint32_t* starts) {
  static_assert(kLanes == 8);
  uint32_t l0 = starts[0], l1 = starts[1], l2 = starts[2], l3 = starts[3];
  uint32_t l4 = starts[4], l5 = starts[5], l6 = starts[6], l7 = starts[7];
  for (uint32_t c = 0; c < kLane; ++c) {
    auto step = [&](uint32_t& l, uint32_t n) {
      l = kGlow[static_cast<uint32_t>(s[n * kLane + c] + 40) + l];
      row[n * kLane + c] = static_cast<uint8_t>(l);
    };
    step(l0, 0), step(l1, 1), step(l2, 2), step(l3, 3);
    step(l4, 4), step(l5, 5), step(l6, 6), step(l7, 7);
  }
}

}  // namespace

void BuildGreetingsPalette(uint8_t* palette) {
  for (int i = 0; i < 256; ++i) {
    const uint8_t grey = static_cast<uint8_t>(5 * i / 6);
    palette[i * 3 + 0] = grey;
    palette[i * 3 + 1] = grey;
    palette[i * 3 + 2] = static_cast<uint8_t>(i);
  }
}

void DrawGreetingsText(Page& page, const uint8_t* text, uint16_t x0, uint16_t y0,
                       const uint8_t* font) {
  uint16_t lineY = y0;
  uint16_t penX = x0;
  // The draws come first, so that the page's bytes and the seed stay apart.
  uint8_t shades[kShades];
  uint32_t next = 0;
  uint32_t drawn = 0;
  for (; *text != 0; ++text) {
    if (*text == 1) {
      lineY = static_cast<uint16_t>(lineY + 12);
      penX = x0;
      continue;
    }
    if (next == drawn) {
      drawn = DrawShades(text, shades);
      next = 0;
    }
    const uint8_t colour = static_cast<uint8_t>(150 + shades[next++]);
    // The font holds codes 0-127; the text holds nothing above.
    DrawGlyph(page, font + (*text & 0x7F) * 8, penX, lineY, colour);
    penX = static_cast<uint16_t>(penX + 10);
  }
}

void ScatterGreetingSparks(Page& page) {
  uint32_t seeds[kGreetingsSparks];
  driver::RandomSeeds(seeds, kGreetingsSparks);
  for (const uint32_t seed : seeds) page[driver::ScaledDraw(seed, 62400)] = 250;
}

// One pass in offset order: the left and upper neighbours are already new,
// the right and lower ones still old; neighbours past either end of the
// screen count 0. The left neighbour of a row's first pixel is the last
// pixel of the row above.
void GlowPage(Page& page) {
  static constexpr uint8_t kNone[ScreenWidth] = {};
  uint8_t* p = page.data();
  alignas(16) int16_t s[ScreenWidth];
  uint32_t starts[kLanes];
  uint32_t left = 0;
  for (uint32_t r = 0; r < ScreenHeight; ++r) {
    uint8_t* row = p + r * ScreenWidth;
    const bool last = r + 1 == ScreenHeight;
    RowSums(row, r > 0 ? row - ScreenWidth : kNone, last ? kNone : row + ScreenWidth,
            last ? 0 : row[ScreenWidth], s);
    left = LaneStarts(s, left, starts);
    GlowLanes(row, s, starts);
  }
}

}  // namespace greetings
}  // namespace parts
