// Two pictures alternating on the beat, a fountain of sparks whose heat rises
// as fire on the right, and short texts flickering into the empty pixels.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/font.h"
#include "display/wide_clones.h"
#include "driver/music_time.h"
#include "driver/random.h"
#include "parts/part_loop.h"
#include "parts/parts.h"
#include "parts/spark_fire_internal.h"

namespace parts {

void SparkFirePart(int32_t endTime, uint8_t* pictureOne, uint8_t* pictureTwo) {
  using namespace spark_fire;
  part_loop::StartOnBlankScreen();
  auto sparks = std::make_unique<FireSparks>();
  uint8_t palette[768];
  BuildFirePalette(palette, pictureTwo);
  display::SetPalette(palette);
  SparkFireRun run = StartSparkFireRun(pictureOne, pictureTwo, sparks.get());
  uint16_t key = 0;
  display::Page& page = *display::WorkScreen;
  // The music is tested before the key here.
  while (part_loop::BeforeEnd(endTime) && key != display::EscKey) {
    FollowMusicAndDraw(run, page, driver::GetMusicTime(), display::RomFont8x8);
    key = part_loop::ReadFrameKey();
    display::WaitRetrace();
    display::FlipChanged();
  }
}

void ResetSparkFireState() { spark_fire::SparkFireTextIndex = 0; }

namespace spark_fire {

uint16_t SparkFireTextIndex = 0;

namespace {

using display::Page;
using driver::Random;

// Byte 01h starts a new line ten rows down.
constexpr const char* kTexts[5] = {
    "",
    "\x01"
    "  YO!",
    " I'M 1"
    "\x01"
    " YEAR"
    "\x01"
    "  OLD!",
    "AND THIS"
    "\x01"
    " FROZEN"
    "\x01"
    "  WINTER",
    "DRIVES ME"
    "\x01"
    " INSANE",
};
constexpr uint16_t kLastText = 4;
constexpr uint16_t kTextStart = 29002;  // row 90, column 202

// The fire ramp in four blocks of 32 colours: in each, one component may rise
// by 8 a step from 0 while the others hold.
struct RampBlock {
  uint8_t base[3];
  int8_t rising;  // the component that rises, or -1
};
constexpr RampBlock kRamp[4] = {
    {{0, 0, 0}, 0}, {{255, 0, 0}, 1}, {{255, 255, 0}, 2}, {{255, 255, 255}, -1}};

// A fire value counts for the filter only when it is 128 or less.
inline uint32_t Heat(uint8_t v) { return v <= 128 ? v : 0; }

// The five draws of dead spark i from their seeds, made ahead in order.
void RebirthSpark(FireSparks& s, uint32_t i, const uint32_t* seed, bool sparksOn) {
  using driver::ScaledDraw;
  s.x[i] = static_cast<int16_t>(ScaledDraw(seed[0], 16) + 2800);
  s.y[i] = static_cast<int16_t>(ScaledDraw(seed[1], 16) + 1120);
  s.vx[i] = static_cast<int16_t>(ScaledDraw(seed[2], 100) + 70);
  s.vy[i] = static_cast<int16_t>(ScaledDraw(seed[3], 50) + 40);
  s.heat[i] = sparksOn ? static_cast<int16_t>(ScaledDraw(seed[4], 128)) : int16_t{0};
}

constexpr uint16_t kSparkBatch = 504;  // a multiple of 8, as kFireSparkCount is
static_assert(kFireSparkCount % 8 == 0, "the sparks are listed and drawn eight at a time");
constexpr uint16_t kNowhere = 0xFFFF;  // past every place a spark may draw

// Every spark of the batch from first moves, the dead too, as their rebirth
// sets all five fields afterwards; a live one on the screen takes its place
// and colour, the others kNowhere. Lane-wise, so that it vectorises.
void MoveSparkBatch(FireSparks& s, uint32_t first, uint32_t count, uint16_t* __restrict place,
                    uint8_t* __restrict colour, uint8_t* __restrict wasDead) {
  int16_t* __restrict x = s.x + first;
  int16_t* __restrict y = s.y + first;
  int16_t* __restrict vx = s.vx + first;
  int16_t* __restrict vy = s.vy + first;
  int16_t* __restrict heat = s.heat + first;
  for (uint32_t i = 0; i < count; ++i) {
    const auto nx = static_cast<int16_t>(x[i] + vx[i]);
    const auto ny = static_cast<int16_t>(y[i] + vy[i]);
    const int16_t h = heat[i];
    x[i] = nx;
    y[i] = ny;
    vx[i] = static_cast<int16_t>(vx[i] * 30 / 32);
    vy[i] = static_cast<int16_t>(vy[i] - 3);
    heat[i] = static_cast<int16_t>(h - 2);
    colour[i] = static_cast<uint8_t>(h);
    wasDead[i] = h <= 0 ? 1 : 0;
    const auto px = static_cast<int16_t>(nx / 16);
    const auto py = static_cast<int16_t>(ny / 16);
    const bool inside = (h > 0) & (px > 0) & (px < 319) & (py > 5) & (py < 199);
    place[i] = inside ? static_cast<uint16_t>(py * 320 + px) : kNowhere;
  }
}

}  // namespace

SparkFireRun StartSparkFireRun(const uint8_t* pictureOne, const uint8_t* pictureTwo,
                               FireSparks* sparks) {
  *sparks = FireSparks{};
  return {pictureOne, pictureTwo, pictureOne, sparks, true, false, 0};
}

void BuildFirePalette(uint8_t* palette, const uint8_t* pictureTwo) {
  for (int c = 0; c < 768; ++c) palette[c] = pictureTwo[c];
  for (int b = 0; b < 4; ++b) {
    for (int i = 0; i < 32; ++i) {
      uint8_t* entry = palette + (b * 32 + i) * 3;
      for (int c = 0; c < 3; ++c) {
        entry[c] = c == kRamp[b].rising ? static_cast<uint8_t>(8 * i) : kRamp[b].base[c];
      }
    }
  }
}

void ApplyMusicEvents(SparkFireRun& run, uint32_t t) {
  switch (t & 15) {
    case 0:
      run.activePicture = run.pictureTwo;
      run.sparksOn = true;
      break;
    case 4: run.textOn = true; break;
    case 8:
      run.activePicture = run.pictureOne;
      run.sparksOn = false;
      break;
    case 9:
      if (t != run.previousTime) ++SparkFireTextIndex;
      if (SparkFireTextIndex > kLastText) SparkFireTextIndex = kLastText;
      break;
    default: break;
  }
}

// A pair with any picture colour takes the picture's pair; an empty pair
// clears the page's pair when its first byte is 128 or more (a picture
// colour left from the other picture) and keeps it otherwise, the fire. The
// pairs go as 16-bit words, the first byte's top bit found by the machine's
// byte order.
WIDE_CLONES void CompositePicture(Page& page, const uint8_t* pixels) {
  constexpr uint16_t kFirstTop = std::endian::native == std::endian::little ? 0x0080 : 0x8000;
  uint8_t* __restrict w = page.data();
  const uint8_t* __restrict from = pixels;
  for (uint32_t o = 0; o < display::ScreenBytes; o += 2) {
    uint16_t picture, now;
    std::memcpy(&picture, from + o, 2);
    std::memcpy(&now, w + o, 2);
    const uint16_t kept = (now & kFirstTop) != 0 ? 0 : now;
    const uint16_t pair = picture != 0 ? picture : kept;
    std::memcpy(w + o, &pair, 2);
  }
}

void DrawSparkFireText(Page& page, uint16_t index, const uint8_t* font) {
  uint16_t lineStart = kTextStart;
  uint16_t cursor = kTextStart;
  for (const char* c = kTexts[index]; *c != 0; ++c) {
    const uint8_t code = static_cast<uint8_t>(*c);
    if (code == 1) {
      lineStart = static_cast<uint16_t>(lineStart + 3200);
      cursor = lineStart;
      continue;
    }
    const uint8_t* glyph = font + code * 8;
    for (uint16_t j = 0; j < 8; ++j) {
      for (uint16_t k = 0; k < 8; ++k) {
        if ((glyph[j] & (0x80u >> k)) == 0) continue;
        const uint8_t colour = static_cast<uint8_t>(Random(16) + 148);
        uint8_t& pixel = page[static_cast<uint16_t>(cursor + j * 320u + k)];
        if (pixel == 0) pixel = colour;
      }
    }
    cursor = static_cast<uint16_t>(cursor + 10);
  }
}

// The numbers of the sparks from first whose flag is set, in order, eight
// flags at a time so that a run of live sparks passes at once; returns how
// many.
uint32_t ListDead(const uint8_t* wasDead, uint32_t first, uint32_t count, uint16_t* dead) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < count; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, wasDead + i, 8);
    if (eight == 0) continue;
    for (uint32_t k = i; k < i + 8; ++k) {
      dead[n] = static_cast<uint16_t>(first + k);
      n += wasDead[k];
    }
  }
  return n;
}

// The pixels in the sparks' order, a later one over an earlier, eight places
// at a time so that a run of sparks drawing nothing passes at once.
void StoreSparkPixels(Page& page, const uint16_t* place, const uint8_t* colour, uint32_t count) {
  for (uint32_t i = 0; i < count; i += 8) {
    uint64_t eight[2];
    std::memcpy(eight, place + i, 16);
    if ((eight[0] & eight[1]) == ~uint64_t{0}) continue;
    for (uint32_t k = i; k < i + 8; ++k) {
      if (place[k] != kNowhere) page[place[k]] = colour[k];
    }
  }
}

// A batch at a time: all move, the dead ones listed, the live ones' pixels
// go in the sparks' order (a later one over an earlier), then the
// dead ones' seeds are made at once and taken in order.
void MoveFireSparks(Page& page, FireSparks& sparks, bool sparksOn) {
  uint16_t dead[kSparkBatch], place[kSparkBatch];
  uint8_t colour[kSparkBatch], wasDead[kSparkBatch];
  uint32_t seeds[5 * kSparkBatch];
  for (uint32_t first = 0; first < kFireSparkCount; first += kSparkBatch) {
    const uint32_t count = std::min<uint32_t>(kSparkBatch, kFireSparkCount - first);
    MoveSparkBatch(sparks, first, count, place, colour, wasDead);
    const uint32_t deadCount = ListDead(wasDead, first, count, dead);
    StoreSparkPixels(page, place, colour, count);
    driver::RandomSeeds(seeds, 5 * deadCount);
    for (uint32_t k = 0; k < deadCount; ++k) RebirthSpark(sparks, dead[k], seeds + 5 * k, sparksOn);
  }
}

namespace {

constexpr uint32_t kFireLeft = 170, kFireWidth = 150, kFireRows = 170;
constexpr uint32_t kStretch = 10;  // kFireWidth is a multiple
// Below -(125 << 18) at any place of a stretch, and still 32-bit there.
constexpr int16_t kKept = -8192;

constexpr uint32_t kRowsAtOnce = 2;  // kFireRows is a multiple

// A row's chain h = max(sum + h_left - 16, 0) div 4, with kept pixels
// passing 0 on, in stretches of ten: nested, the divisions by 4 make one,
// so the carried M = max(M + 4^j (sum - 16), 0) gives the j-th pixel as
// M >> 2 (j + 1), and M goes back to plain scale after each stretch. bias
// holds each pixel's sum less 16 apart from its left neighbour, or kKept.
// Rows side by side, their chains independent.
void FireChains(const int16_t (*bias)[kFireWidth], const int32_t* left,
                uint8_t (*out)[kFireWidth]) {
  int32_t h[kRowsAtOnce];
  for (uint32_t n = 0; n < kRowsAtOnce; ++n) h[n] = left[n];
  for (uint32_t start = 0; start < kFireWidth; start += kStretch) {
    int32_t m[kRowsAtOnce];
    for (uint32_t n = 0; n < kRowsAtOnce; ++n) m[n] = h[n];
#pragma GCC unroll 10
    for (uint32_t j = 0; j < kStretch; ++j) {
#pragma GCC unroll 2
      for (uint32_t n = 0; n < kRowsAtOnce; ++n) {
        m[n] = std::max(m[n] + bias[n][start + j] * (1 << (2 * j)), 0);
        out[n][start + j] = static_cast<uint8_t>(m[n] >> (2 * j + 2));
      }
    }
    for (uint32_t n = 0; n < kRowsAtOnce; ++n) h[n] = m[n] >> (2 * kStretch);
  }
}

void FireBias(const uint8_t* __restrict line, int16_t* __restrict bias) {
  const uint8_t* below = line + 320;
  for (uint32_t k = 0; k < kFireWidth; ++k) {
    const auto sum = static_cast<int16_t>(line[k] + Heat(line[k + 1]) + Heat(below[k]) - 16);
    bias[k] = line[k] > 128 ? kKept : sum;
  }
}

// Whether the rows hold picture colours alone, which the fire leaves.
bool AllPicture(const uint8_t* first, uint32_t rows) {
  uint8_t lowest = 255;
  for (uint32_t n = 0; n < rows; ++n) {
    for (uint32_t k = 0; k < kFireWidth; ++k) lowest = std::min(lowest, first[n * 320 + k]);
  }
  return lowest > 128;
}

// The rows of two from first (column 170 of its top row), the kept pixels
// as they were.
void FireRowPair(uint8_t* first) {
  if (AllPicture(first, kRowsAtOnce)) return;
  int16_t bias[kRowsAtOnce][kFireWidth];
  uint8_t chain[kRowsAtOnce][kFireWidth];
  int32_t left[kRowsAtOnce];
  for (uint32_t n = 0; n < kRowsAtOnce; ++n) {
    const uint8_t* line = first + n * 320;
    FireBias(line, bias[n]);
    left[n] = static_cast<int32_t>(Heat(line[-1]));
  }
  FireChains(bias, left, chain);
  for (uint32_t n = 0; n < kRowsAtOnce; ++n) {
    uint8_t* __restrict line = first + n * 320;
    for (uint32_t k = 0; k < kFireWidth; ++k) line[k] = line[k] > 128 ? line[k] : chain[n][k];
  }
}

}  // namespace

// Each row reads the row below before that row is filtered, so everything
// but the left neighbour is known when a row starts, and a few rows go at
// once.
void FireFilterPortable(Page& page) {
  for (uint32_t row = 0; row < kFireRows; row += kRowsAtOnce) {
    FireRowPair(page.data() + row * 320 + kFireLeft);
  }
}

#if defined(__SSE2__)

namespace {

// Eight rows at once, one a 16-bit lane, in tiles of 15 columns turned
// into lanes; the last two rows take the pairs' walk.
constexpr uint32_t kLaneRows = 8;
constexpr uint32_t kLaneRowsEnd = kFireRows / kLaneRows * kLaneRows;
constexpr uint32_t kTileWidth = 15;  // kFireWidth is a multiple

// Sixteen bytes of each of the eight rows and the row below, from the
// tile's first column: the sixteenth is the last column's right neighbour.
struct FireTileRows {
  __m128i row[kLaneRows + 1];
};

FireTileRows LoadFireTile(const uint8_t* first) {
  FireTileRows t;
#pragma GCC unroll 16
  for (uint32_t n = 0; n <= kLaneRows; ++n) {
    t.row[n] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + n * 320));
  }
  return t;
}

// Eight rows of sixteen bytes to sixteen columns of eight 16-bit lanes,
// lane n from row n.
[[gnu::always_inline]] inline void ToColumns(const __m128i* rows, __m128i* columns) {
  __m128i pairs[8], quads[8];
#pragma GCC unroll 16
  for (int k = 0; k < 4; ++k) {
    pairs[k] = _mm_unpacklo_epi8(rows[2 * k], rows[2 * k + 1]);      // columns 0-7
    pairs[4 + k] = _mm_unpackhi_epi8(rows[2 * k], rows[2 * k + 1]);  // columns 8-15
  }
#pragma GCC unroll 16
  for (int half = 0; half < 8; half += 4) {
#pragma GCC unroll 16
    for (int q = 0; q < 2; ++q) {  // rows 0-3, rows 4-7
      quads[half + 2 * q] = _mm_unpacklo_epi16(pairs[half + 2 * q], pairs[half + 2 * q + 1]);
      quads[half + 2 * q + 1] = _mm_unpackhi_epi16(pairs[half + 2 * q], pairs[half + 2 * q + 1]);
    }
  }
  const __m128i zero = _mm_setzero_si128();
#pragma GCC unroll 16
  for (int half = 0; half < 8; half += 4) {
#pragma GCC unroll 16
    for (int s = 0; s < 2; ++s) {  // columns 0-3, columns 4-7 of the half
      const __m128i lo = _mm_unpacklo_epi32(quads[half + s], quads[half + 2 + s]);
      const __m128i hi = _mm_unpackhi_epi32(quads[half + s], quads[half + 2 + s]);
      __m128i* out = columns + 2 * half + 4 * s;
      out[0] = _mm_unpacklo_epi8(lo, zero);
      out[1] = _mm_unpackhi_epi8(lo, zero);
      out[2] = _mm_unpacklo_epi8(hi, zero);
      out[3] = _mm_unpackhi_epi8(hi, zero);
    }
  }
}

// Sixteen columns of eight lanes, each 255 or less, back to eight rows of
// sixteen bytes.
[[gnu::always_inline]] inline void ToRows(const __m128i* columns, __m128i* rows) {
  __m128i packed[8], pairs[8], quads[8], octs[8];
#pragma GCC unroll 16
  for (int m = 0; m < 8; ++m) packed[m] = _mm_packus_epi16(columns[m], columns[m + 8]);
#pragma GCC unroll 16
  for (int k = 0; k < 4; ++k) {
    pairs[k] = _mm_unpacklo_epi8(packed[2 * k], packed[2 * k + 1]);      // columns 2k, 2k + 1
    pairs[4 + k] = _mm_unpackhi_epi8(packed[2 * k], packed[2 * k + 1]);  // 8 more
  }
#pragma GCC unroll 16
  for (int half = 0; half < 8; half += 4) {
#pragma GCC unroll 16
    for (int q = 0; q < 2; ++q) {  // columns 0-3, columns 4-7 of the half
      quads[half + 2 * q] = _mm_unpacklo_epi16(pairs[half + 2 * q], pairs[half + 2 * q + 1]);
      quads[half + 2 * q + 1] = _mm_unpackhi_epi16(pairs[half + 2 * q], pairs[half + 2 * q + 1]);
    }
  }
#pragma GCC unroll 16
  for (int half = 0; half < 8; half += 4) {
#pragma GCC unroll 16
    for (int s = 0; s < 2; ++s) {  // rows 0-3, rows 4-7
      octs[half + 2 * s] = _mm_unpacklo_epi32(quads[half + s], quads[half + 2 + s]);
      octs[half + 2 * s + 1] = _mm_unpackhi_epi32(quads[half + s], quads[half + 2 + s]);
    }
  }
#pragma GCC unroll 16
  for (int k = 0; k < 4; ++k) {  // rows 2k, 2k + 1
    rows[2 * k] = _mm_unpacklo_epi64(octs[k], octs[4 + k]);
    rows[2 * k + 1] = _mm_unpackhi_epi64(octs[k], octs[4 + k]);
  }
}

// Whether the tile leaves every pixel as it is: all its bytes 0 or above
// 128 (one less has the top bit set) and no carried heat of 16 or more.
bool InertFireTile(const FireTileRows& t, __m128i h) {
  __m128i all = _mm_set1_epi8(-1);
#pragma GCC unroll 16
  for (uint32_t n = 0; n <= kLaneRows; ++n) {
    all = _mm_and_si128(all, _mm_sub_epi8(t.row[n], _mm_set1_epi8(1)));
  }
  const __m128i hot = _mm_cmpgt_epi16(h, _mm_set1_epi16(15));
  return _mm_movemask_epi8(all) == 0xFFFF && _mm_movemask_epi8(hot) == 0;
}

__m128i FireHeat(__m128i v) { return _mm_and_si128(v, _mm_cmplt_epi16(v, _mm_set1_epi16(129))); }

// The tile's chains, all lanes at once: h = max(sum + h - 16, 0) div 4 a
// column, a kept pixel adding -8192 so that it passes 0 on. out takes the
// fifteen new columns and the sixteenth as it was; returns the carry.
[[gnu::always_inline]] inline __m128i FireTile(const FireTileRows& t, __m128i h, __m128i* out) {
  __m128i here[16], below[16];
  ToColumns(t.row, here);
  ToColumns(t.row + 1, below);
  const __m128i zero = _mm_setzero_si128();
#pragma GCC unroll 16
  for (uint32_t c = 0; c < kTileWidth; ++c) {
    const __m128i fire = _mm_cmplt_epi16(here[c], _mm_set1_epi16(129));
    const __m128i offset = _mm_add_epi16(_mm_and_si128(fire, _mm_set1_epi16(8176)),
                                         _mm_set1_epi16(-8192));  // -16 or -8192
    const __m128i bias = _mm_add_epi16(_mm_add_epi16(here[c], FireHeat(here[c + 1])),
                                       _mm_add_epi16(FireHeat(below[c]), offset));
    h = _mm_srli_epi16(_mm_max_epi16(_mm_add_epi16(bias, h), zero), 2);
    out[c] = _mm_or_si128(h, _mm_andnot_si128(fire, here[c]));
  }
  out[kTileWidth] = here[kTileWidth];
  return h;
}

// Rows first .. first + 7 (column 170 of the top one), the next tile's rows
// read before a tile's are written back.
[[gnu::always_inline]] inline void FireLaneRows(uint8_t* first) {
  const uint8_t* column169 = first - 1;
  alignas(16) int16_t left[kLaneRows];
#pragma GCC unroll 16
  for (uint32_t n = 0; n < kLaneRows; ++n) left[n] = static_cast<int16_t>(Heat(column169[n * 320]));
  __m128i h = _mm_load_si128(reinterpret_cast<const __m128i*>(left));
  FireTileRows next = LoadFireTile(first);
  for (uint32_t start = 0; start < kFireWidth; start += kTileWidth) {
    const FireTileRows tile = next;
    if (start + kTileWidth < kFireWidth) next = LoadFireTile(first + start + kTileWidth);
    if (InertFireTile(tile, h)) {
      h = _mm_setzero_si128();
      continue;
    }
    __m128i columns[16], rows[kLaneRows];
    h = FireTile(tile, h, columns);
    ToRows(columns, rows);
#pragma GCC unroll 16
    for (uint32_t n = 0; n < kLaneRows; ++n) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(first + start + n * 320), rows[n]);
    }
  }
}

}  // namespace

WIDE_CLONES void FireFilter(Page& page) {
  for (uint32_t row = 0; row < kLaneRowsEnd; row += kLaneRows) {
    FireLaneRows(page.data() + row * 320 + kFireLeft);
  }
  for (uint32_t row = kLaneRowsEnd; row < kFireRows; row += kRowsAtOnce) {
    FireRowPair(page.data() + row * 320 + kFireLeft);
  }
}

#else

void FireFilter(Page& page) { FireFilterPortable(page); }

#endif

void FollowMusicAndDraw(SparkFireRun& run, Page& page, uint32_t t, const uint8_t* font) {
  ApplyMusicEvents(run, t);
  CompositePicture(page, run.activePicture + 768);
  run.previousTime = t;
  if (run.textOn) DrawSparkFireText(page, SparkFireTextIndex, font);
  MoveFireSparks(page, *run.sparks, run.sparksOn);
  FireFilter(page);
}

}  // namespace spark_fire
}  // namespace parts
