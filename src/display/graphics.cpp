#include "display/graphics.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/pc.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace display {

Page* WorkScreen = nullptr;
Page* ShadowScreen = nullptr;

namespace {

std::unique_ptr<Page> workPage;
std::unique_ptr<Page> shadowPage;

void WritePalette(const uint8_t* palette, int shift) {
  std::array<uint8_t, 768> values;
  for (int i = 0; i < 768; ++i) values[i] = static_cast<uint8_t>(palette[i] >> shift);
  pc::DacSetWriteIndex(0);
  pc::DacWrite(values.data(), 768);
}

// length bytes of colour from start, on through the page's end to its start.
void FillWrapped(Page& page, uint16_t start, uint16_t length, uint8_t colour) {
  const uint32_t first = std::min<uint32_t>(length, 65536u - start);
  std::memset(page.data() + start, colour, first);
  std::memset(page.data(), colour, length - first);
}

// Ceiling reciprocals 2^48 / n of the short walks' step counts.
constexpr uint32_t kReciprocalWalks = 1024;
constexpr auto kWalkReciprocals = [] {
  std::array<uint64_t, kReciprocalWalks> r{};
  for (uint64_t n = 1; n < kReciprocalWalks; ++n) r[n] = ((uint64_t{1} << 48) + n - 1) / n;
  return r;
}();

// d * 65536 / n truncated toward zero, for |d| < n. A short walk multiplies
// |d| by the reciprocal in place of the division: with |d| 2^16 n below 2^48
// the product's top bits are the quotient exactly, and it fits 64 bits.
int32_t WalkStep(int16_t d, int32_t n) {
  if (n >= static_cast<int32_t>(kReciprocalWalks)) return static_cast<int32_t>(d * 65536) / n;
  const auto magnitude = static_cast<uint64_t>(d < 0 ? -int32_t{d} : int32_t{d});
  const auto q =
      static_cast<int32_t>((magnitude * kWalkReciprocals[static_cast<uint32_t>(n)]) >> 32);
  return d < 0 ? -q : q;
}

// Both ends of one axis at 0 or more and within the bound: then every point of
// the walk, which lies between them, is.
bool EndsWithin(int16_t a, int16_t b, uint32_t max) {
  return a >= 0 && b >= 0 && uint32_t(uint16_t(a)) << 16 <= max &&
         uint32_t(uint16_t(b)) << 16 <= max;
}

// The 16.16 fixed-point line walk shared by both line primitives: its start,
// steps and count. The accumulators are unsigned 32-bit and wrap; the first
// point lies one step past the start.
struct Walk {
  uint32_t x, y, stepX, stepY;
  int32_t n;
};

inline __attribute__((always_inline)) Walk StartWalk(int16_t x1, int16_t y1, int16_t x2,
                                                     int16_t y2) {
  const int16_t dx = static_cast<int16_t>(static_cast<uint16_t>(x2) - static_cast<uint16_t>(x1));
  const int16_t dy = static_cast<int16_t>(static_cast<uint16_t>(y2) - static_cast<uint16_t>(y1));
  const int32_t n =
      std::max(dx < 0 ? -int32_t{dx} : int32_t{dx}, dy < 0 ? -int32_t{dy} : int32_t{dy}) + 1;
  return {static_cast<uint32_t>(int32_t{x1}) << 16, static_cast<uint32_t>(int32_t{y1}) << 16,
          static_cast<uint32_t>(WalkStep(dx, n)), static_cast<uint32_t>(WalkStep(dy, n)), n};
}

// A walk whose ends lie within the bounds checks no point.
template <typename Plot>
void WalkLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t maxX, uint32_t maxY,
              Plot plot) {
  const Walk w = StartWalk(x1, y1, x2, y2);
  uint32_t x = w.x;
  uint32_t y = w.y;
  auto at = [&] { return static_cast<uint16_t>((y >> 16) * 320u + (x >> 16)); };
  if (EndsWithin(x1, x2, maxX) && EndsWithin(y1, y2, maxY)) {
    for (int32_t i = 0; i < w.n; ++i) {
      x += w.stepX;
      y += w.stepY;
      plot(at());
    }
    return;
  }
  for (int32_t i = 0; i < w.n; ++i) {
    x += w.stepX;
    y += w.stepY;
    if (x <= maxX && y <= maxY) plot(at());
  }
}

}  // namespace

void CreateFramePages() {
  workPage = std::make_unique<Page>();
  shadowPage = std::make_unique<Page>();
  workPage->bytes.fill(0);
  shadowPage->bytes.fill(0);
  WorkScreen = workPage.get();
  ShadowScreen = shadowPage.get();
}

void ReleaseFramePages() {
  WorkScreen = nullptr;
  ShadowScreen = nullptr;
  workPage.reset();
  shadowPage.reset();
}

bool EnterGraphicsMode() {
  pc::SetVideoMode(pc::kModeGraphics);
  if (pc::M().videoMode != pc::kModeGraphics) return false;
  if (WorkScreen == nullptr) CreateFramePages();
  return true;
}

void LeaveGraphicsMode() { pc::SetVideoMode(pc::kModeText); }

void SetPalette(const uint8_t* palette) { WritePalette(palette, 2); }
void SetPaletteDirect(const uint8_t* palette) { WritePalette(palette, 0); }

void BlitBlock(const uint8_t* source, int16_t x, int16_t y, uint16_t width, uint16_t height) {
  Page& page = *WorkScreen;
  uint16_t rowStart = PixelOffset(x, y);
  for (uint16_t r = 0; r < height; ++r) {
    for (uint16_t i = 0; i < width; ++i) page[static_cast<uint16_t>(rowStart + i)] = *source++;
    rowStart = static_cast<uint16_t>(rowStart + 320u);
  }
}

// A span of at most kShortSpan bytes that ends before the page does: the
// whole stretch read and written back through the length's mask, the span's
// bytes in colour, with no call and no branch on the length.
constexpr uint32_t kShortSpan = 32;

using SpanMasks = std::array<std::array<uint8_t, kShortSpan>, kShortSpan + 1>;
constexpr SpanMasks kSpanMasks = [] {
  SpanMasks masks{};
  for (uint32_t length = 0; length <= kShortSpan; ++length) {
    for (uint32_t k = 0; k < length; ++k) masks[length][k] = 0xFF;
  }
  return masks;
}();

void FillSpan(int16_t x, int16_t y, uint16_t length, uint8_t colour) {
  const uint16_t start = PixelOffset(x, y);
  if (length > kShortSpan || start > 65536u - kShortSpan) {
    FillWrapped(*WorkScreen, start, length, colour);
    return;
  }
  uint8_t* p = WorkScreen->data() + start;
  const uint8_t* mask = kSpanMasks[length].data();
  for (uint32_t k = 0; k < kShortSpan; ++k)
    p[k] = static_cast<uint8_t>((p[k] & ~mask[k]) | (colour & mask[k]));
}

// The rows down to the page's end, then on from the top, as often as the
// column wraps.
void FillColumn(int16_t x, int16_t y, uint16_t length, uint8_t colour) {
  uint8_t* page = WorkScreen->data();
  uint32_t offset = PixelOffset(x, y);
  for (uint32_t left = length; left > 0;) {
    const uint32_t rows = std::min(left, (65535u - offset) / 320u + 1u);
    for (uint32_t r = 0; r < rows; ++r) page[offset + r * 320u] = colour;
    left -= rows;
    offset = (offset + rows * 320u) & 0xFFFFu;
  }
}

void PutPixel(int16_t x, int16_t y, uint8_t colour) { (*WorkScreen)[PixelOffset(x, y)] = colour; }

uint8_t GetPixel(int16_t x, int16_t y) { return (*WorkScreen)[PixelOffset(x, y)]; }

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  Page& page = *WorkScreen;
  WalkLine(x1, y1, x2, y2, 319u << 16, 199u << 16, [&](uint16_t offset) { page[offset] = colour; });
}

namespace {

// A thick line after its centring: the walk's ends and bounds, the colour
// and the side of its squares.
struct SquareWalk {
  int16_t x1, y1, x2, y2;
  uint32_t maxX, maxY;
  uint8_t colour;
  uint16_t side;
};

// The squares of a thick line, a memset per row; the rows of a square that
// reaches the page's end are split at the wrap. kSide is the side known at
// compile time, so that a small square's rows are stored inline, or 0 for
// one known at run time.
template <uint16_t kSide>
void WalkSquares(const SquareWalk& line) {
  Page& page = *WorkScreen;
  const uint16_t side = kSide != 0 ? kSide : line.side;
  const uint8_t colour = line.colour;
  WalkLine(line.x1, line.y1, line.x2, line.y2, line.maxX, line.maxY, [&](uint16_t offset) {
    if (offset + (side - 1) * 320u + side <= 65536u) {
      for (uint32_t r = 0; r < side; ++r)
        std::memset(page.data() + offset + r * 320u, colour, side);
      return;
    }
    for (uint16_t r = 0; r < side; ++r) {
      FillWrapped(page, static_cast<uint16_t>(offset + r * 320u), side, colour);
    }
  });
}

// length bytes of colour from p, 2 or more, by stores that overlap in place of
// a loop: a run of 2 to 15 bytes is two stores of its half-size class.
void FillRun(uint8_t* p, uint8_t colour, uint32_t length) {
  if (length >= 16) {
    std::memset(p, colour, length);
    return;
  }
  const uint64_t pattern = colour * 0x0101010101010101u;
  auto store = [&](uint32_t bytes) {
    std::memcpy(p, &pattern, bytes);
    std::memcpy(p + length - bytes, &pattern, bytes);
  };
  if (length >= 8) {
    store(8);
  } else if (length >= 4) {
    store(4);
  } else {
    store(2);
  }
}

// A line of squares of side 3 or more whose every square lies on the screen,
// so that nothing wraps: all its bytes have the one colour, so each row gets
// the union of the squares crossing it, a single run. The walk's rows form an
// unbroken range and x moves at most one column a step, so a row's run spans
// from the least to the greatest column of the points whose squares cross it,
// which are the ends of the points of the rows from side - 1 above it to it.
void SquareSpans(const Walk& w, uint16_t side, uint8_t colour) {
  // A point row's columns at its walk's ends; entry 200 takes the other points'
  // first columns.
  std::array<int32_t, 201> first, last;
  uint32_t x = w.x, y = w.y, previous = 200;
  for (int32_t i = 0; i < w.n; ++i) {
    x += w.stepX, y += w.stepY;
    const uint32_t row = y >> 16;
    first[row != previous ? row : 200] = static_cast<int32_t>(x >> 16);
    last[row] = static_cast<int32_t>(x >> 16);
    previous = row;
  }
  const uint32_t start = (w.y + w.stepY) >> 16, end = y >> 16;
  const int32_t top = static_cast<int32_t>(std::min(start, end));
  const int32_t bottom = static_cast<int32_t>(std::max(start, end));
  uint8_t* page = WorkScreen->data();
  for (int32_t row = top; row < bottom + side; ++row) {
    const int32_t a = std::max(row - side + 1, top), b = std::min(row, bottom);
    const int32_t left = std::min(std::min(first[a], last[a]), std::min(first[b], last[b]));
    const int32_t right = std::max(std::max(first[a], last[a]), std::max(first[b], last[b]));
    FillRun(page + row * 320 + left, colour, static_cast<uint32_t>(right - left + side));
  }
}

template <size_t... kSides>
constexpr auto SquareWalks(std::index_sequence<kSides...>) {
  return std::array<void (*)(const SquareWalk&), sizeof...(kSides)>{
      WalkSquares<static_cast<uint16_t>(kSides)>...};
}
// By side: the sides up to 16 compiled in, entry 0 for any other.
constexpr auto kSquareWalks = SquareWalks(std::make_index_sequence<17>{});

// The squares of side 1 or 2 of lines wholly on the screen, held back so that
// a run of short lines stores its bytes in one loop, in the lines' order: an
// entry is a square's offset, below 64000, with its colour above. A walk
// fills whole chunks of entries; those past its end are the next one's room.
constexpr uint32_t kDotChunk = 16;
constexpr uint32_t kMostDots = 2048;
constexpr int32_t kMostScreenPoints = 320;
static_assert(kMostScreenPoints % kDotChunk == 0);

struct Dots {
  std::array<uint32_t, kMostDots + kMostScreenPoints> entries;
  uint32_t count = 0;
  uint16_t side = 1;
};

void StoreDots(Dots& dots) {
  uint8_t* page = WorkScreen->data();
  const uint32_t* entries = dots.entries.data();
  const uint32_t count = dots.count;
  dots.count = 0;
  if (dots.side == 1) {
    for (uint32_t i = 0; i < count; ++i) page[entries[i] & 0xFFFF] = uint8_t(entries[i] >> 16);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const auto pair = static_cast<uint16_t>((entries[i] >> 16) * 0x0101u);
    std::memcpy(page + (entries[i] & 0xFFFF), &pair, 2);
    std::memcpy(page + (entries[i] & 0xFFFF) + 320, &pair, 2);
  }
}

// A chunk of a walk's points from the one after (x, y), whether or not the
// walk reaches them: a lane each, so that it vectorises. Only the entries of
// points on the screen are defined.
using DotChunkForm = void (*)(uint32_t x, uint32_t y, uint32_t stepX, uint32_t stepY,
                              uint32_t colour, uint32_t* __restrict out);

void DotChunk(uint32_t x, uint32_t y, uint32_t stepX, uint32_t stepY, uint32_t colour,
              uint32_t* __restrict out) {
  for (uint32_t k = 0; k < kDotChunk; ++k) {
    x += stepX, y += stepY;
    out[k] = ((y >> 16) * 320u + (x >> 16)) | colour << 16;
  }
}

#if defined(__SSE2__)
// DotChunk in SSE2: a point's offset as one multiply-add of its row and
// column, the high halves of y and x side by side.
void DotChunkSse2(uint32_t x, uint32_t y, uint32_t stepX, uint32_t stepY, uint32_t colour,
                  uint32_t* __restrict out) {
  // The chunk's first four points: one to four steps past the start.
  auto lanes = [](uint32_t start, __m128i step) {
    const __m128i ramp = _mm_add_epi32(
        _mm_add_epi32(_mm_slli_si128(step, 4), _mm_slli_si128(step, 8)), _mm_slli_si128(step, 12));
    return _mm_add_epi32(_mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(start)), step), ramp);
  };
  const __m128i sx = _mm_set1_epi32(static_cast<int32_t>(stepX));
  const __m128i sy = _mm_set1_epi32(static_cast<int32_t>(stepY));
  __m128i vx = lanes(x, sx), vy = lanes(y, sy);
  const __m128i sx4 = _mm_slli_epi32(sx, 2), sy4 = _mm_slli_epi32(sy, 2);
  const __m128i high = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
  const __m128i weights = _mm_set1_epi32(320 << 16 | 1);
  const __m128i shade = _mm_set1_epi32(static_cast<int32_t>(colour << 16));
  for (uint32_t k = 0; k < kDotChunk; k += 4) {
    const __m128i rowColumn = _mm_or_si128(_mm_srli_epi32(vx, 16), _mm_and_si128(vy, high));
    const __m128i offsets = _mm_or_si128(_mm_madd_epi16(rowColumn, weights), shade);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), offsets);
    vx = _mm_add_epi32(vx, sx4), vy = _mm_add_epi32(vy, sy4);
  }
}
#endif

template <DotChunkForm kChunk>
void AddDots(Dots& dots, const Walk& w, uint16_t side, uint8_t colour) {
  if (side != dots.side || dots.count + static_cast<uint32_t>(w.n) > kMostDots) {
    StoreDots(dots);
    dots.side = side;
  }
  uint32_t* out = dots.entries.data() + dots.count;
  uint32_t x = w.x, y = w.y;
  for (int32_t i = 0; i < w.n; i += kDotChunk) {
    kChunk(x, y, w.stepX, w.stepY, colour, out + i);
    x += kDotChunk * w.stepX, y += kDotChunk * w.stepY;
  }
  dots.count += static_cast<uint32_t>(w.n);
}

// The longest walk worth a scan for its points on the screen.
constexpr int32_t kMostClippedPoints = 1024;

// Narrows a walk to its points whose squares lie on the screen, when they
// are one unbroken run of it of at most kMostScreenPoints, or none: then that
// run draws as a walk wholly on the screen. The count is a lane each, so that
// it vectorises; the run is then found and checked point by point.
bool ClipToScreen(Walk& w, uint32_t maxX, uint32_t maxY) {
  uint32_t x = w.x, y = w.y;
  int32_t count = 0;
  for (int32_t i = 0; i < w.n; ++i) {
    x += w.stepX, y += w.stepY;
    count += (x <= maxX) & (y <= maxY);
  }
  if (count > kMostScreenPoints) return false;
  auto on = [&](int32_t i) {
    const uint32_t steps = static_cast<uint32_t>(i) + 1;
    return w.x + steps * w.stepX <= maxX && w.y + steps * w.stepY <= maxY;
  };
  int32_t first = 0;
  while (count != 0 && !on(first)) ++first;
  for (int32_t i = first + 1; i < first + count; ++i) {
    if (!on(i)) return false;
  }
  w.x += static_cast<uint32_t>(first) * w.stepX;
  w.y += static_cast<uint32_t>(first) * w.stepY;
  w.n = count;
  return true;
}

// Squares that lie on the screen as runs of rows, or as held-back dots for
// sides 1 and 2; any other line square by square with its clipping and wraps.
template <DotChunkForm kChunk>
void DrawSquareLine(Dots& dots, const ThickLine& thick) {
  const uint16_t h = static_cast<uint16_t>(thick.size >> 1);
  auto shift = [h](int16_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(v) - h));
  };
  // The bounds are formed in 16 bits: a size above 200 (or 320) wraps them.
  const uint32_t maxX = uint32_t{static_cast<uint16_t>(320 - thick.size)} << 16;
  const uint32_t maxY = uint32_t{static_cast<uint16_t>(200 - thick.size)} << 16;
  const uint16_t side = static_cast<uint16_t>(thick.size);
  const SquareWalk line{shift(thick.x1),
                        shift(thick.y1),
                        shift(thick.x2),
                        shift(thick.y2),
                        maxX,
                        maxY,
                        thick.colour,
                        side};
  Walk w = StartWalk(line.x1, line.y1, line.x2, line.y2);
  const bool onScreen =
      side >= 1 && side <= 200 &&
      ((EndsWithin(line.x1, line.x2, maxX) && EndsWithin(line.y1, line.y2, maxY)) ||
       (w.n <= kMostClippedPoints && ClipToScreen(w, maxX, maxY)));
  if (!onScreen) {
    StoreDots(dots);
    kSquareWalks[side < kSquareWalks.size() ? side : 0](line);
    return;
  }
  if (w.n == 0) return;  // clipped to no square at all
  if (side <= 2) {
    AddDots<kChunk>(dots, w, side, line.colour);
    return;
  }
  StoreDots(dots);
  SquareSpans(w, side, line.colour);
}

template <DotChunkForm kChunk>
void DrawSquareLines(const ThickLine* lines, uint32_t count) {
  Dots dots;
  for (uint32_t i = 0; i < count; ++i) DrawSquareLine<kChunk>(dots, lines[i]);
  StoreDots(dots);
}

}  // namespace

void DrawThickLines(const ThickLine* lines, uint32_t count) {
#if defined(__SSE2__)
  DrawSquareLines<DotChunkSse2>(lines, count);
#else
  DrawSquareLines<DotChunk>(lines, count);
#endif
}

void DrawThickLinesPortable(const ThickLine* lines, uint32_t count) {
  DrawSquareLines<DotChunk>(lines, count);
}

void DrawThickLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t size) {
  const ThickLine line{x1, y1, x2, y2, colour, size};
  DrawThickLines(&line, 1);
}

void ClearWorkScreen() { WorkScreen->bytes.fill(0); }
void ClearShadowScreen() { ShadowScreen->bytes.fill(0); }

void FadeWorkScreen(uint16_t amount) {
  const uint8_t a = static_cast<uint8_t>(amount & 0xFF);
  uint8_t* p = WorkScreen->data();
  for (uint32_t i = 0; i < ScreenBytes; ++i) {
    const uint8_t v = p[i];
    p[i] = static_cast<uint8_t>(v - std::min(v, a));
  }
}

void WaitRetrace() {
  pc::Backend* backend = pc::CurrentBackend();
  if (backend != nullptr) {
    backend->WaitRetrace();
  } else {
    pc::CompleteRetrace();
  }
}

bool KeyAvailable() { return pc::KeyAvailable(); }
uint16_t ReadKeyCode() { return pc::ReadKey(); }

}  // namespace display
