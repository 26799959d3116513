/*
 * Scales 32-bit pixel pictures, either by repeating pixels or by blending neighbours. The smooth
 * fit has two stages: PlanFit turns the sizes into taps and weights for each output column and
 * row, and DrawFit then follows that plan for each picture. PlanFit has to run first, with the
 * size of the picture to be drawn. FitPlan also holds the working rows, so a plan serves one
 * drawing at a time.
 */
#include "platform/scale.h"

#include <algorithm>
#include <cstring>

namespace pc {
namespace {

// Byte by byte, a + (b - a) * w / 256 with w from 0 to 256: the channels of
// two pixels mixed. In 16 bits, so that the compiler does many at once.
void BlendBytes(const uint8_t* __restrict a, const uint8_t* __restrict b, uint16_t w,
                uint8_t* __restrict out, size_t bytes) {
  const uint16_t v = static_cast<uint16_t>(256 - w);
  for (size_t i = 0; i < bytes; ++i) {
    // The weights add up to 256, so the sum is at most 255 * 256 = 65280 and fits 16 bits. The
    // shift rounds down: 100 and 200 with w = 64 give 32000 >> 8 = 125.
    out[i] = static_cast<uint8_t>(static_cast<uint16_t>(a[i] * v + b[i] * w) >> 8);
  }
}

// The same with a weight for each byte.
void BlendBytesWeighted(const uint8_t* __restrict a, const uint8_t* __restrict b,
                        const uint16_t* __restrict w, uint8_t* __restrict out, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) {
    const uint16_t v = static_cast<uint16_t>(256 - w[i]);
    out[i] = static_cast<uint8_t>(static_cast<uint16_t>(a[i] * v + b[i] * w[i]) >> 8);
  }
}

// Output pixel i of n samples the enlarged line of `enlarged` pixels at
// (i + 1/2) * enlarged / n - 1/2, clamped at the edges; an enlarged pixel
// is input pixel e / factor.
void PlanAxis(std::vector<FitTap>& taps, int input, int factor, int n) {
  const int64_t enlarged = int64_t{input} * factor;
  const int64_t denominator = 2 * int64_t{n};
  taps.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The sample position as a fraction over 2n, which keeps it exact. Two input pixels, factor 2
    // and n = 3 give 1/6, 9/6 and 17/6; only the middle one falls between different input pixels,
    // 0 and 1, with weight 128.
    const int64_t numerator = (2 * int64_t{i} + 1) * enlarged - n;
    FitTap& tap = taps[i];
    if (numerator <= 0) {
      tap = {0, 0, 0};
      continue;
    }
    const int64_t at = numerator / denominator;
    const int64_t next = std::min(at + 1, enlarged - 1);
    tap.first = static_cast<int>(at / factor);
    tap.second = static_cast<int>(next / factor);
    const auto weight =
        static_cast<uint32_t>((numerator % denominator * 256 + denominator / 2) / denominator);
    // Two enlarged pixels cut from the same input pixel have the same colour, so there is nothing
    // to blend.
    tap.weight = tap.first == tap.second ? 0 : weight;
    if (tap.weight == 0) tap.second = tap.first;
    // Rounding can reach 256, as with a remainder of 1999 over 2000. The tap then moves wholly to
    // the second pixel, so a weight other than 0 always means two different input pixels.
    if (tap.weight == 256) tap = {tap.second, tap.second, 0};
  }
}

// The two input pixels under each output pixel, gathered, then mixed.
void FitAcross(FitPlan& plan, const uint32_t* in, uint32_t* out) {
  if (!plan.columnsBlend) {  // each output pixel on one input pixel
    for (int x = 0; x < plan.width; ++x) out[x] = in[plan.columns[x].first];
    return;
  }
  // Gathering puts the scattered pixels side by side, so that the blend can run straight through
  // the bytes. columnWeights has four entries a pixel, and its size is therefore the byte count.
  uint32_t* first = plan.gathered[0].data();
  uint32_t* second = plan.gathered[1].data();
  for (int x = 0; x < plan.width; ++x) {
    first[x] = in[plan.columns[x].first];
    second[x] = in[plan.columns[x].second];
  }
  BlendBytesWeighted(reinterpret_cast<const uint8_t*>(first),
                     reinterpret_cast<const uint8_t*>(second), plan.columnWeights.data(),
                     reinterpret_cast<uint8_t*>(out), plan.columnWeights.size());
}

// The slot holding input row `row` fitted across, other than `avoid`.
int FittedRow(FitPlan& plan, const Image& in, int row, int avoid) {
  for (int slot = 0; slot < 2; ++slot) {
    if (plan.fittedRow[slot] == row && slot != avoid) return slot;
  }
  // With no slot to avoid, the lower row number gives way, since output rows only move down the
  // picture. Holding rows 3 and 4 and needing 4 and 5, row 4 is found and row 5 replaces row 3.
  const int slot = avoid == 0 || (avoid < 0 && plan.fittedRow[1] < plan.fittedRow[0]) ? 1 : 0;
  FitAcross(plan, &in.pixels[static_cast<size_t>(row) * in.width], plan.fitted[slot].data());
  plan.fittedRow[slot] = row;
  return slot;
}

}  // namespace

Rect FitFourThree(int width, int height) {
  // Full width is tried first, then full height if that is too tall: 1920 x 1080 would need 1440
  // lines, so it becomes 1440 x 1080 at x = 240.
  int w = width, h = width * 3 / 4;
  if (h > height) {
    h = height;
    w = height * 4 / 3;
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}

int WholeFactor(int imageHeight, int outputHeight) {
  // The inner max keeps an empty image from dividing by zero. 400 lines on 1080 give 2; 200 lines
  // give 5, held to 4.
  return std::clamp(outputHeight / std::max(1, imageHeight), 1, 4);
}

void ScaleWhole(const Image& in, int factor, uint32_t* out, int pitch) {
  for (int y = 0; y < in.height; ++y) {
    const uint32_t* row = &in.pixels[static_cast<size_t>(y) * in.width];
    uint32_t* first = out + static_cast<ptrdiff_t>(y) * factor * pitch;
    for (int x = 0; x < in.width; ++x) std::fill_n(first + x * factor, factor, row[x]);
    // The first enlarged line is built once and copied for the rest. The pitch must cover in.width
    // * factor pixels, or the lines would overlap.
    for (int copy = 1; copy < factor; ++copy) {
      std::memcpy(first + static_cast<ptrdiff_t>(copy) * pitch, first,
                  sizeof(uint32_t) * static_cast<size_t>(in.width) * factor);
    }
  }
}

void ScaleNearest(const Image& in, int width, int height, Image& out) {
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row =
        &in.pixels[static_cast<size_t>(int64_t{y} * in.height / height) * in.width];
    uint32_t* line = &out.pixels[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) line[x] = row[int64_t{x} * in.width / width];
  }
}

void PlanFit(FitPlan& plan, int imageWidth, int imageHeight, int factor, int width, int height) {
  // Unchanged sizes keep the whole plan, so calling this before each picture costs little.
  if (plan.imageWidth == imageWidth && plan.imageHeight == imageHeight && plan.factor == factor &&
      plan.width == width && plan.height == height) {
    return;
  }
  plan.imageWidth = imageWidth;
  plan.imageHeight = imageHeight;
  plan.factor = factor;
  plan.width = width;
  plan.height = height;
  PlanAxis(plan.columns, imageWidth, factor, width);
  PlanAxis(plan.rows, imageHeight, factor, height);
  plan.columnsBlend = std::any_of(plan.columns.begin(), plan.columns.end(),
                                  [](const FitTap& t) { return t.weight != 0; });
  plan.columnWeights.resize(static_cast<size_t>(width) * 4);
  for (int x = 0; x < width; ++x) {
    std::fill_n(&plan.columnWeights[static_cast<size_t>(x) * 4], 4,
                static_cast<uint16_t>(plan.columns[x].weight));
  }
  for (std::vector<uint32_t>& row : plan.fitted) row.resize(static_cast<size_t>(width));
  for (std::vector<uint32_t>& row : plan.gathered) row.resize(static_cast<size_t>(width));
}

void DrawFit(FitPlan& plan, const Image& in, uint32_t* out, int pitch) {
  // Slots are matched by row number alone, which cannot tell two pictures apart; -1 matches no
  // row.
  plan.fittedRow[0] = plan.fittedRow[1] = -1;  // the picture is new
  const size_t bytes = sizeof(uint32_t) * static_cast<size_t>(plan.width);
  for (int y = 0; y < plan.height; ++y) {
    const FitTap t = plan.rows[y];
    uint8_t* line = reinterpret_cast<uint8_t*>(out + static_cast<ptrdiff_t>(y) * pitch);
    const int a = FittedRow(plan, in, t.first, -1);
    const auto* top = reinterpret_cast<const uint8_t*>(plan.fitted[a].data());
    if (t.weight == 0) {
      std::memcpy(line, top, bytes);
      continue;
    }
    // Slot a must survive this call, because `top` still points into it.
    const int b = FittedRow(plan, in, t.second, a);
    BlendBytes(top, reinterpret_cast<const uint8_t*>(plan.fitted[b].data()),
               static_cast<uint16_t>(t.weight), line, bytes);
  }
}

}  // namespace pc
