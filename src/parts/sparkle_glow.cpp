// The sparkle sprite of the snow landscape's lights and its scaled glow blend.
#include "parts/sparkle_glow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/graphics.h"

namespace parts::sparkle_glow {

namespace {

// The core: 32 minus the squared distance from (16, 16), cubed, over 1300.
uint8_t CoreValue(int32_t row, int32_t column) {
  int32_t d = 32 - ((column - 16) * (column - 16) + (row - 16) * (row - 16));
  if (d < 0) d = 0;
  return static_cast<uint8_t>(d * d * d / 1300);
}

// Rows at or below row 77 over the landscape take the inverted rule.
constexpr uint16_t kLandscapeOffset = 24640;

// What the glow adds to a level over a source value v: (v + glow - 1024) >> 1
// in 16 bits, 0 where that is not positive, capped where more changes nothing
// (a level plus kGlowCap is past 62, the inverted rule's 45 too).
uint8_t Strength(uint8_t v, int16_t glow) {
  const auto a = static_cast<int16_t>(static_cast<int16_t>(v + glow - 1024) >> 1);
  if (a <= 0) return 0;
  return static_cast<uint8_t>(std::min<int16_t>(a, kGlowCap));
}

// The new byte of a pixel d under strength a: d itself where a is 0, or where
// d holds a glow of bank 1 or 2 brighter than the new one. invertedBelow is 32
// over the landscape, where d - 1 below it takes the inverted rule, else 0.
// Written without a branch, so that its loops vectorise.
inline uint8_t BlendPixel(uint8_t d, uint8_t a, uint8_t invertedBelow, uint8_t bankBase) {
  const uint8_t level = d & 31u;
  const auto s = static_cast<uint8_t>(level + a);  // at most 95
  const uint8_t additive = std::min<uint8_t>(s >> 1, 31);
  // max(112 - 2s, 22) >> 1, capped at 31
  const uint8_t inverted = std::min<uint8_t>(s < 45 ? static_cast<uint8_t>(56 - s) : 11, 31);
  const uint8_t r = static_cast<uint8_t>(d - 1) < invertedBelow ? inverted : additive;
  const bool brighter = static_cast<uint8_t>(d - 32) < 96 && r < level;
  return a == 0 || brighter ? d : static_cast<uint8_t>(r + bankBase);
}

uint8_t InvertedBelow(uint32_t offset) { return offset >= kLandscapeOffset ? 32 : 0; }

// n contiguous pixels under strengths a, all on one side of the landscape's
// first offset.
void BlendPixels(uint8_t* __restrict pixels, const uint8_t* __restrict a, uint32_t n,
                 uint8_t invertedBelow, uint8_t bankBase) {
  for (uint32_t i = 0; i < n; ++i) pixels[i] = BlendPixel(pixels[i], a[i], invertedBelow, bankBase);
}

}  // namespace

void BlendSixteenPortable(uint8_t* pixels, const uint8_t* a, bool landscape, uint8_t bankBase) {
  BlendPixels(pixels, a, 16, landscape ? 32 : 0, bankBase);
}

void BlendEightPairPortable(uint8_t* first, uint8_t* second, const uint8_t* a, const uint8_t* b,
                            bool firstLandscape, bool secondLandscape, uint8_t bankBase) {
  BlendPixels(first, a, 8, firstLandscape ? 32 : 0, bankBase);
  BlendPixels(second, b, 8, secondLandscape ? 32 : 0, bankBase);
}

#if defined(__SSE2__)

namespace {

// BlendPixel on sixteen lanes, those of landscapeLanes over the landscape;
// unsigned x < c is min(x, c - 1) == x. Inlined into the rows' loops.
inline __attribute__((always_inline)) __m128i BlendLanes(__m128i d, __m128i strength,
                                                         __m128i landscapeLanes, uint8_t bankBase) {
  const auto bytes = [](int v) { return _mm_set1_epi8(static_cast<char>(v)); };
  const auto below = [](__m128i x, __m128i highest) {
    return _mm_cmpeq_epi8(_mm_min_epu8(x, highest), x);
  };
  const __m128i level = _mm_and_si128(d, bytes(31));
  const __m128i s = _mm_add_epi8(level, strength);
  const __m128i additive =
      _mm_min_epu8(_mm_and_si128(_mm_srli_epi16(s, 1), bytes(0x7F)), bytes(31));
  const __m128i inverted =
      _mm_min_epu8(_mm_max_epu8(_mm_subs_epu8(bytes(56), s), bytes(11)), bytes(31));
  const __m128i invert = _mm_and_si128(landscapeLanes, below(_mm_sub_epi8(d, bytes(1)), bytes(31)));
  const __m128i r =
      _mm_or_si128(_mm_and_si128(invert, inverted), _mm_andnot_si128(invert, additive));
  const __m128i glowBank = below(_mm_sub_epi8(d, bytes(32)), bytes(95));
  const __m128i atLeastLevel = _mm_cmpeq_epi8(_mm_max_epu8(r, level), r);
  const __m128i keep = _mm_or_si128(_mm_cmpeq_epi8(strength, _mm_setzero_si128()),
                                    _mm_andnot_si128(atLeastLevel, glowBank));
  const __m128i drawn = _mm_add_epi8(r, bytes(bankBase));
  return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, drawn));
}

__m128i AllOrNone(bool on) { return on ? _mm_set1_epi8(-1) : _mm_setzero_si128(); }

}  // namespace

inline __attribute__((always_inline)) void BlendVector(uint8_t* pixels, const uint8_t* a,
                                                       bool landscape, uint8_t bankBase) {
  auto* p = reinterpret_cast<__m128i*>(pixels);
  const __m128i strength = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  _mm_storeu_si128(p, BlendLanes(_mm_loadu_si128(p), strength, AllOrNone(landscape), bankBase));
}

// One row of eight pixels in the low half of a vector.
inline __attribute__((always_inline)) void BlendEightVector(uint8_t* pixels, const uint8_t* a,
                                                            bool landscape, uint8_t bankBase) {
  auto* p = reinterpret_cast<__m128i*>(pixels);
  const __m128i strength = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
  _mm_storel_epi64(p, BlendLanes(_mm_loadl_epi64(p), strength, AllOrNone(landscape), bankBase));
}

// Two rows of eight pixels in the two halves of one vector.
inline __attribute__((always_inline)) void BlendPairVector(uint8_t* first, uint8_t* second,
                                                           const uint8_t* a, const uint8_t* b,
                                                           bool firstLandscape,
                                                           bool secondLandscape, uint8_t bankBase) {
  const auto eight = [](const uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  };
  const __m128i d = _mm_unpacklo_epi64(eight(first), eight(second));
  const __m128i strength = _mm_unpacklo_epi64(eight(a), eight(b));
  const __m128i lanes = _mm_unpacklo_epi64(AllOrNone(firstLandscape), AllOrNone(secondLandscape));
  const __m128i out = BlendLanes(d, strength, lanes, bankBase);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(first), out);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(second), _mm_unpackhi_epi64(out, out));
}

#else

inline void BlendVector(uint8_t* pixels, const uint8_t* a, bool landscape, uint8_t bankBase) {
  BlendSixteenPortable(pixels, a, landscape, bankBase);
}

inline void BlendEightVector(uint8_t* pixels, const uint8_t* a, bool landscape, uint8_t bankBase) {
  BlendPixels(pixels, a, 8, landscape ? 32 : 0, bankBase);
}

inline void BlendPairVector(uint8_t* first, uint8_t* second, const uint8_t* a, const uint8_t* b,
                            bool firstLandscape, bool secondLandscape, uint8_t bankBase) {
  BlendEightPairPortable(first, second, a, b, firstLandscape, secondLandscape, bankBase);
}

#endif

void BlendEightPair(uint8_t* first, uint8_t* second, const uint8_t* a, const uint8_t* b,
                    bool firstLandscape, bool secondLandscape, uint8_t bankBase) {
  BlendPairVector(first, second, a, b, firstLandscape, secondLandscape, bankBase);
}

void BlendSixteen(uint8_t* pixels, const uint8_t* a, bool landscape, uint8_t bankBase) {
  BlendVector(pixels, a, landscape, bankBase);
}

namespace {

// n pixels from offset on, through the page's end to its start. The strengths
// past n, up to ScaledBytes(n), are 0: where the row stays on one side of the
// landscape's first offset and inside the page, it is blended in whole
// vectors of 8 or 16 lanes, the pixels past n keeping their bytes. Otherwise
// it goes in exact pieces that lie on one side.
void BlendRow(display::Page& page, uint16_t offset, const uint8_t* a, uint32_t n,
              uint8_t bankBase) {
  if (n == 0) return;
  const uint32_t padded = ScaledBytes(n);
  const bool oneSide = offset >= kLandscapeOffset || offset + n <= kLandscapeOffset;
  if (oneSide && offset + padded <= 65536u) {
    uint8_t* pixels = page.data() + offset;
    if (n <= 8) {
      BlendEightVector(pixels, a, offset >= kLandscapeOffset, bankBase);
    } else if (offset >= kLandscapeOffset) {
      for (uint32_t i = 0; i < padded; i += 16) BlendVector(pixels + i, a + i, true, bankBase);
    } else {
      for (uint32_t i = 0; i < padded; i += 16) BlendVector(pixels + i, a + i, false, bankBase);
    }
    return;
  }
  while (n > 0) {
    const uint32_t room = offset >= kLandscapeOffset ? 65536u - offset : kLandscapeOffset - offset;
    const uint32_t piece = std::min(n, room);
    BlendPixels(page.data() + offset, a, piece, InvertedBelow(offset), bankBase);
    offset = static_cast<uint16_t>(offset + piece);
    a += piece;
    n -= piece;
  }
}

}  // namespace

void BuildSparkleSprite(uint8_t* sprite) {
  for (int32_t i = 0; i < kSparkleSide; ++i) {
    for (int32_t j = 0; j < kSparkleSide; ++j) sprite[i * kSparkleSide + j] = CoreValue(i, j);
  }
  for (int32_t i = 0; i < kSparkleSide; ++i) {
    const int32_t w = 16 - (i < 16 ? 16 - i : i - 16);
    sprite[i * kSparkleSide + 16] = static_cast<uint8_t>(sprite[i * kSparkleSide + 16] + w);
  }
  for (int32_t i = 0; i < kSparkleSide; ++i) {
    const int32_t w = 16 - (i < 16 ? 16 - i : i - 16);
    sprite[16 * kSparkleSide + i] = static_cast<uint8_t>(sprite[16 * kSparkleSide + i] + w);
  }
}

void PrepareGlow(const uint8_t* sprite, int16_t width, int16_t height, int16_t glow,
                 GlowSprite& prepared) {
  prepared.width = width;
  prepared.height = height;
  const int32_t pixels = width * height;
  for (int32_t i = 0; i < pixels; ++i) prepared.strength[i] = Strength(sprite[i], glow);
  for (int32_t r = 0; r < height; ++r) {
    int16_t first = -1, last = -1;
    for (int16_t c = static_cast<int16_t>(width - 1); c >= 0; --c) {
      const bool glows = prepared.strength[r * width + c] != 0;
      first = glows ? c : first;
      last = glows && last < 0 ? c : last;
    }
    prepared.first[r] = first;
    prepared.last[r] = last;
  }
}

namespace {

// The bytes of a drawing asked for ahead: its rows and the strengths of a
// light of the usual sizes.
constexpr uint32_t kFetchedBytes = 512;

// The drawing's size and steps in 16.16.
struct Scaling {
  uint32_t dw, dh, scale, xstep, ystep;
};

Scaling ScalingFor(const GlowSprite& prepared, int16_t scale) {
  Scaling g;
  g.scale = static_cast<uint32_t>(scale);
  g.dw = (static_cast<uint32_t>(prepared.width) * g.scale) >> 8;
  g.dh = (static_cast<uint32_t>(prepared.height) * g.scale) >> 8;
  g.xstep = (1u << 24) / g.scale;
  g.ystep = (255u << 16) / g.scale;
  return g;
}

// For each source column c up to width, the least destination column k whose
// source column (k * xstep) >> 16 is c or more: (c * scale) >> 8 is never
// above it and at most two below it for every width and scale BlendGlow takes.
struct ColumnMap {
  std::array<uint32_t, kSparkleSide + 1> firstShowing;
};

void MapColumns(const Scaling& g, uint32_t width, ColumnMap& map) {
  for (uint32_t c = 0; c <= width; ++c) {
    const uint32_t k = (c * g.scale) >> 8;
    map.firstShowing[c] = k + (k * g.xstep < c << 16) + ((k + 1) * g.xstep < c << 16);
  }
}

// Scales every source row the drawing shows into bytes, the rows one after
// the other, each padded with zeros to ScaledBytes of its columns (16 zeros
// written after each, the next row's start overwriting them).
void ScaleRows(const GlowSprite& prepared, const Scaling& g, ScaledGlow& rows, uint8_t* bytes) {
  const auto width = static_cast<uint32_t>(prepared.width);
  ColumnMap map;
  MapColumns(g, width, map);
  rows.dh = g.dh;
  rows.ystep = g.ystep;
  uint32_t start = 0;
  uint32_t shownRow = UINT32_MAX;
  uint32_t sourceRow = 0;  // 16.16, carried from row to row
  for (uint32_t r = 0; r < g.dh; ++r, sourceRow += g.ystep) {
    if (sourceRow >> 16 == shownRow) continue;
    shownRow = sourceRow >> 16;
    const int16_t first = prepared.first[shownRow];
    uint32_t begin = 0, end = 0;
    if (first >= 0) {
      const auto last = static_cast<uint32_t>(prepared.last[shownRow]);
      // A row whose glow starts right of the drawing's last column shows none.
      end = std::min(map.firstShowing[last + 1], g.dw);
      begin = std::min(map.firstShowing[static_cast<uint32_t>(first)], end);
    }
    const uint8_t* row = prepared.strength.data() + shownRow * width;
    uint8_t* cursor = bytes + start;
    uint32_t sourceColumn = begin * g.xstep;  // 16.16
    for (uint32_t k = begin; k < end; ++k, sourceColumn += g.xstep) {
      cursor[k - begin] = row[sourceColumn >> 16];
    }
    std::memset(cursor + (end - begin), 0, 16);
    rows.begin[shownRow] = static_cast<uint8_t>(begin);
    rows.count[shownRow] = static_cast<uint8_t>(end - begin);
    rows.start[shownRow] = static_cast<uint16_t>(start);
    start += ScaledBytes(end - begin);
  }
}

// One destination row's glowing columns: where they start in the page, their
// strengths and their number.
struct RowSpan {
  uint16_t offset;
  const uint8_t* a;
  uint32_t n;
};

// A span that eight lanes hold, inside the page and on one side of the
// landscape's first offset.
bool FitsEight(const RowSpan& span) {
  const uint32_t end = span.offset + span.n;
  return span.n <= 8 && span.offset + 8u <= 65536u &&
         (span.offset >= kLandscapeOffset || end <= kLandscapeOffset);
}

void BlendSpan(display::Page& page, const RowSpan& span, uint8_t bankBase) {
  BlendRow(page, span.offset, span.a, span.n, bankBase);
}

// Only the columns between a row's first and last glowing source pixels
// are walked: every other pixel keeps its byte. Two rows of at most eight
// such pixels go in one vector.
void DrawScaledRows(const ScaledGlow& rows, const uint8_t* bytes, int16_t x, int16_t y,
                    int16_t bank) {
  display::Page& page = *display::WorkScreen;
  const auto bankBase = static_cast<uint8_t>(32 * bank);
  uint16_t rowStart = display::PixelOffset(x, y);
  uint32_t sourceRow = 0;
  const auto next = [&] {
    const uint32_t shown = sourceRow >> 16;
    const RowSpan span{static_cast<uint16_t>(rowStart + rows.begin[shown]),
                       bytes + rows.start[shown], rows.count[shown]};
    sourceRow += rows.ystep;
    rowStart = static_cast<uint16_t>(rowStart + 320u);
    return span;
  };
  uint32_t r = 0;
  for (; r + 2 <= rows.dh; r += 2) {
    const RowSpan first = next();
    const RowSpan second = next();
    if (FitsEight(first) && FitsEight(second)) {
      BlendPairVector(page.data() + first.offset, page.data() + second.offset, first.a, second.a,
                      first.offset >= kLandscapeOffset, second.offset >= kLandscapeOffset,
                      bankBase);
    } else {
      BlendSpan(page, first, bankBase);
      BlendSpan(page, second, bankBase);
    }
  }
  if (r < rows.dh) BlendSpan(page, next(), bankBase);
}

}  // namespace

void BlendGlow(const GlowSprite& prepared, int16_t x, int16_t y, int16_t scale, int16_t bank) {
  // Every row is scaled before any is blended, so that the blend's vector
  // loads do not wait on the scaling's byte stores.
  ScaledGlow rows;
  std::array<uint8_t, kSparkleSide * ScaledBytes(255) + 16> bytes;
  ScaleRows(prepared, ScalingFor(prepared, scale), rows, bytes.data());
  DrawScaledRows(rows, bytes.data(), x, y, bank);
}

void PrepareGlowScales(const uint8_t* sprite, int16_t glow, GlowScales& scales) {
  PrepareGlow(sprite, kSparkleSide, kSparkleSide, glow, scales.prepared);
  scales.scaled.fill(false);
}

void BlendGlowAtScale(GlowScales& scales, int16_t x, int16_t y, int16_t scale, int16_t bank) {
  if (scale < kFewestScale || scale > kMostScale) {
    BlendGlow(scales.prepared, x, y, scale, bank);
    return;
  }
  const auto i = static_cast<uint32_t>(scale - kFewestScale);
  GlowScales::Drawing& drawing = scales.drawings[i];
  if (!scales.scaled[i]) {
    ScaleRows(scales.prepared, ScalingFor(scales.prepared, scale), drawing.rows,
              drawing.bytes.data());
    scales.scaled[i] = true;
  }
  DrawScaledRows(drawing.rows, drawing.bytes.data(), x, y, bank);
}

void FetchScale(const GlowScales& scales, int16_t scale) {
  if (scale < kFewestScale || scale > kMostScale) return;
  const auto* drawing =
      reinterpret_cast<const char*>(&scales.drawings[static_cast<uint32_t>(scale - kFewestScale)]);
  for (uint32_t b = 0; b < kFetchedBytes; b += 64) __builtin_prefetch(drawing + b);
}

void BlendGlowSprite(const uint8_t* sprite, int16_t x, int16_t y, int16_t width, int16_t height,
                     int16_t scale, int16_t glow, int16_t bank) {
  GlowSprite prepared;
  PrepareGlow(sprite, width, height, glow, prepared);
  BlendGlow(prepared, x, y, scale, bank);
}

}  // namespace parts::sparkle_glow
