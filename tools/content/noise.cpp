/*
 * Turns integers and seeds into repeatable pseudo-random numbers. A hash of lattice points feeds
 * interpolated noise, which is then summed in octaves. That noise keeps no state, so points can be
 * computed in any order, whereas each draw of the generator advances its state and depends on the
 * draws before it.
 */
#include "noise.h"

#include <cmath>

namespace content {

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

double Hash01(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = Hash(static_cast<uint32_t>(x) * 0x9E3779B1u ^ Hash(static_cast<uint32_t>(y) + seed));
  return (h >> 8) / 16777216.0;
}

namespace {

double Smooth(double t) { return t * t * (3 - 2 * t); }

int32_t WrapCell(int32_t x, int period) {
  if (period <= 0) return x;
  int32_t m = x % period;
  // The remainder keeps the sign of x: with period 8, x = -3 gives m = -3, which becomes cell 5.
  return m < 0 ? m + period : m;
}

}  // namespace

double ValueNoise(double x, double y, uint32_t seed, int period) {
  double fx = std::floor(x), fy = std::floor(y);
  int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  double tx = Smooth(x - fx), ty = Smooth(y - fy);
  int32_t x0 = WrapCell(ix, period), x1 = WrapCell(ix + 1, period);
  double a = Hash01(x0, iy, seed), b = Hash01(x1, iy, seed);
  double c = Hash01(x0, iy + 1, seed), d = Hash01(x1, iy + 1, seed);
  double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

double Fractal(double x, double y, uint32_t seed, int octaves, int period) {
  double sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += ValueNoise(x, y, seed + 101u * o, period) * weight;
    total += weight;
    x *= 2, y *= 2, weight *= 0.5;
    // The period counts cells and x has just doubled; left alone, the finer octaves would repeat
    // several times within one period.
    if (period > 0) period *= 2;
  }
  return sum / total;
}

uint32_t Dice::Next() {
  state = state * 1664525u + 1013904223u;
  return Hash(state);
}

double Dice::Uniform(double low, double high) {
  return low + (high - low) * (Next() >> 8) / 16777216.0;
}

int Dice::Below(int n) { return static_cast<int>((Next() >> 8) % static_cast<uint32_t>(n)); }

}  // namespace content
