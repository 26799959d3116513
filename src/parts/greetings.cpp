// Trembling greetings in glowing letters, sparks of light, a blur that
// smears the light right and down while it fades.
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The eight bytes a glyph row covers, as one 64-bit word read from memory:
// byte k is FFh where bit 7 - k is set.
static_assert(std::endian::native == std::endian::little);
using RowMasks = std::array<uint64_t, 256>;
constexpr RowMasks kRowMasks = [] {
  RowMasks t{};
  for (uint32_t bits = 0; bits < 256; ++bits) {
    for (uint32_t k = 0; k < 8; ++k) {
      if ((bits & (0x80u >> k)) != 0) t[bits] |= uint64_t{0xFF} << (8 * k);
    }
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

// The start of every block and the row's last new value, from the start of
// the row.
uint32_t LaneStarts(const int16_t* s, uint32_t left, uint32_t* starts) {
  ScaledStep steps[ScreenWidth / kBlock];
  for (uint32_t b = 0; b < ScreenWidth / kBlock; ++b) steps[b] = FoldBlock(s + b * kBlock);
  int64_t l = left;
  for (uint32_t b = 0; b < ScreenWidth / kBlock; ++b) {
    starts[b] = static_cast<uint32_t>(l);
    const uint64_t u = static_cast<uint64_t>(Max(l + steps[b].add, steps[b].floor));
    l = static_cast<int64_t>(u / static_cast<uint64_t>(kPowersOf5[kBlock]));
  }
  return static_cast<uint32_t>(l);
}

// The plain steps, eight lanes side by side: eight independent chains,
// each in a register of its own.
void GlowLanes(uint8_t* __restrict row, const int16_t* __restrict s, const uint32_t* starts) {
  static_assert(kLanes == 8);
  constexpr uint32_t k = kLane / kBlock;  // the blocks of a lane
  uint32_t l0 = starts[0], l1 = starts[k], l2 = starts[2 * k], l3 = starts[3 * k];
  uint32_t l4 = starts[4 * k], l5 = starts[5 * k], l6 = starts[6 * k], l7 = starts[7 * k];
  for (uint32_t c = 0; c < kLane; ++c) {
    auto step = [&](uint32_t& l, uint32_t n) {
      l = kGlow[static_cast<uint32_t>(s[n * kLane + c] + 40) + l];
      row[n * kLane + c] = static_cast<uint8_t>(l);
    };
    step(l0, 0), step(l1, 1), step(l2, 2), step(l3, 3);
    step(l4, 4), step(l5, 5), step(l6, 6), step(l7, 7);
  }
}

constexpr uint32_t kBlocks = ScreenWidth / kBlock;
// A row's sums with room for the last lane's reads past its end.
using RowSumBuffer = int16_t[ScreenWidth + 8];

uint32_t GlowRowPortable(uint8_t* row, const int16_t* s, uint32_t left) {
  uint32_t starts[kBlocks];
  left = LaneStarts(s, left, starts);
  GlowLanes(row, s, starts);
  return left;
}

#if defined(__SSE2__)
// The same row with SSE2: sixteen lanes of one block each, a lane in each
// 16-bit element of two registers, so that a step of the plain chain is a
// few instructions for sixteen pixels. The sums are turned so that one
// register holds one column of eight lanes; the blocks fold in pieces of 8,
// 8 and 4 pixels in 32 bits, where their scaled values (below 256 * 5^8 +
// 1235 * 5^8) fit, and the pieces join in 64 bits.
constexpr uint32_t kTiles = (kBlock + 7) / 8;  // 8 x 8 tiles across a block
using LaneColumns = __m128i[2][kTiles * 8];    // [group of eight lanes][column]

// Rows become columns: afterwards r[i] holds element i of each input.
[[gnu::always_inline]] inline void Transpose8x8(__m128i* r) {
  const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
  const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
  const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
  const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  r[0] = _mm_unpacklo_epi64(b0, b4), r[1] = _mm_unpackhi_epi64(b0, b4);
  r[2] = _mm_unpacklo_epi64(b1, b5), r[3] = _mm_unpackhi_epi64(b1, b5);
  r[4] = _mm_unpacklo_epi64(b2, b6), r[5] = _mm_unpackhi_epi64(b2, b6);
  r[6] = _mm_unpacklo_epi64(b3, b7), r[7] = _mm_unpackhi_epi64(b3, b7);
}

void LoadColumns(const int16_t* s, LaneColumns& cols) {
  for (uint32_t g = 0; g < 2; ++g) {
    for (uint32_t t = 0; t < kTiles; ++t) {
      __m128i* r = &cols[g][t * 8];
      for (uint32_t n = 0; n < 8; ++n) {
        const int16_t* from = s + (g * 8 + n) * kBlock + t * 8;
        r[n] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      }
      Transpose8x8(r);
    }
  }
}

// 5^j * s in 32 bits for the eight 16-bit s, four in each half: a
// multiply-add of each s paired with 0 by 5^j paired with 0, which takes
// factors up to 5^6; 5^7 is five times 5^6.
struct Products {
  __m128i low, high;
};
Products TimesPowerOf5(__m128i s, uint32_t j) {
  const __m128i factor = _mm_set1_epi32(static_cast<int32_t>(kPowersOf5[j < 7 ? j : 6]));
  const __m128i zero = _mm_setzero_si128();
  Products p{_mm_madd_epi16(_mm_unpacklo_epi16(s, zero), factor),
             _mm_madd_epi16(_mm_unpackhi_epi16(s, zero), factor)};
  if (j == 7) {
    p.low = _mm_add_epi32(_mm_slli_epi32(p.low, 2), p.low);
    p.high = _mm_add_epi32(_mm_slli_epi32(p.high, 2), p.high);
  }
  return p;
}

// max(x, 0): x with its bits cleared where its sign is set.
__m128i AtLeast0(__m128i x) { return _mm_andnot_si128(_mm_srai_epi32(x, 31), x); }

// Each piece's map on its own scale, the steps of FoldBlock in 32 bits.
constexpr uint32_t kPieces = 3;
constexpr uint32_t kPieceStart[kPieces + 1] = {0, 8, 16, kBlock};
using PieceMaps = int32_t[kPieces][kBlocks];
void FoldPieces(const LaneColumns& cols, PieceMaps& add, PieceMaps& floor) {
  for (uint32_t g = 0; g < 2; ++g) {
    for (uint32_t p = 0; p < kPieces; ++p) {
      __m128i a0 = _mm_setzero_si128(), a1 = a0, f0 = a0, f1 = a0;
      for (uint32_t c = kPieceStart[p]; c < kPieceStart[p + 1]; ++c) {
        const Products k = TimesPowerOf5(cols[g][c], c - kPieceStart[p]);
        a0 = _mm_add_epi32(a0, k.low);
        a1 = _mm_add_epi32(a1, k.high);
        f0 = AtLeast0(_mm_add_epi32(f0, k.low));
        f1 = AtLeast0(_mm_add_epi32(f1, k.high));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&add[p][g * 8]), a0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&add[p][g * 8 + 4]), a1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&floor[p][g * 8]), f0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&floor[p][g * 8 + 4]), f1);
    }
  }
}

uint32_t LaneStartsSse2(const LaneColumns& cols, uint32_t left, uint32_t* starts) {
  PieceMaps add, floor;
  FoldPieces(cols, add, floor);
  constexpr int64_t k8 = kPowersOf5[8], k16 = kPowersOf5[16];
  int64_t l = left;
  for (uint32_t b = 0; b < kBlocks; ++b) {
    // The three pieces one after another, the second scaled by 5^8, the third by 5^16.
    const int64_t blockAdd = add[0][b] + k8 * add[1][b] + k16 * add[2][b];
    const int64_t blockFloor = Max(
        Max(floor[0][b] + k8 * add[1][b], k8 * floor[1][b]) + k16 * add[2][b], k16 * floor[2][b]);
    starts[b] = static_cast<uint32_t>(l);
    const uint64_t u = static_cast<uint64_t>(Max(l + blockAdd, blockFloor));
    l = static_cast<int64_t>(u / static_cast<uint64_t>(kPowersOf5[kBlock]));
  }
  return static_cast<uint32_t>(l);
}

// v div 5 is (v * 13108) >> 16 for every v below 16384, and v stays below
// 1276 here.
__m128i GlowStep(__m128i sums, __m128i left) {
  const __m128i v = _mm_add_epi16(_mm_add_epi16(sums, _mm_set1_epi16(40)), left);
  const __m128i fifth = _mm_mulhi_epu16(v, _mm_set1_epi16(13108));
  return _mm_max_epi16(_mm_sub_epi16(fifth, _mm_set1_epi16(8)), _mm_setzero_si128());
}

void GlowLanesSse2(uint8_t* row, LaneColumns& cols, const uint32_t* starts) {
  __m128i l[2];
  for (uint32_t g = 0; g < 2; ++g) {
    const uint32_t* from = starts + g * 8;
    l[g] = _mm_setr_epi16(from[0], from[1], from[2], from[3], from[4], from[5], from[6], from[7]);
  }
  for (uint32_t c = 0; c < kBlock; ++c) {
    cols[0][c] = l[0] = GlowStep(cols[0][c], l[0]);
    cols[1][c] = l[1] = GlowStep(cols[1][c], l[1]);
  }
  for (uint32_t g = 0; g < 2; ++g) {
    for (uint32_t t = 0; t < kTiles; ++t) {
      __m128i* r = &cols[g][t * 8];
      Transpose8x8(r);
      for (uint32_t n = 0; n < 8; ++n) {
        uint8_t* to = row + (g * 8 + n) * kBlock + t * 8;
        const __m128i bytes = _mm_packus_epi16(r[n], r[n]);
        if (t + 1 < kTiles) {
          _mm_storel_epi64(reinterpret_cast<__m128i*>(to), bytes);
        } else {
          const int32_t four = _mm_cvtsi128_si32(bytes);
          std::memcpy(to, &four, kBlock - t * 8);
        }
      }
    }
  }
}

uint32_t GlowRowSse2(uint8_t* row, const int16_t* s, uint32_t left) {
  LaneColumns cols;
  LoadColumns(s, cols);
  uint32_t starts[kBlocks];
  left = LaneStartsSse2(cols, left, starts);
  GlowLanesSse2(row, cols, starts);
  return left;
}
static_assert(kBlock - (kTiles - 1) * 8 == 4 && kBlocks == 16);
#endif

// One pass in offset order: the left and upper neighbours are already new,
// the right and lower ones still old; neighbours past either end of the
// screen count 0. The left neighbour of a row's first pixel is the last
// pixel of the row above.
template <uint32_t (*GlowRow)(uint8_t*, const int16_t*, uint32_t)>
void GlowRows(Page& page) {
  static constexpr uint8_t kNone[ScreenWidth] = {};
  uint8_t* p = page.data();
  alignas(16) RowSumBuffer s = {};
  uint32_t left = 0;
  for (uint32_t r = 0; r < ScreenHeight; ++r) {
    uint8_t* row = p + r * ScreenWidth;
    const bool last = r + 1 == ScreenHeight;
    RowSums(row, r > 0 ? row - ScreenWidth : kNone, last ? kNone : row + ScreenWidth,
            last ? 0 : row[ScreenWidth], s);
    left = GlowRow(row, s, left);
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

void GlowPage(Page& page) {
#if defined(__SSE2__)
  GlowRows<GlowRowSse2>(page);
#else
  GlowRows<GlowRowPortable>(page);
#endif
}

void GlowPagePortable(Page& page) { GlowRows<GlowRowPortable>(page); }

}  // namespace greetings
}  // namespace parts
