// Deterministic noise for the pictures: an integer hash and smooth value
// noise built on it. The same arguments give the same values on every build.
#pragma once

#include <cstdint>

namespace content {

uint32_t Hash(uint32_t value);
// A value in [0, 1) for a lattice point and a seed.
double Hash01(int32_t x, int32_t y, uint32_t seed);
// Smooth noise in [0, 1); with period > 0 it repeats every `period` units in x.
double ValueNoise(double x, double y, uint32_t seed, int period = 0);
// Octaves of value noise, each twice as fine and half as strong; in [0, 1).
double Fractal(double x, double y, uint32_t seed, int octaves, int period = 0);

// A small deterministic generator for placing things.
struct Dice {
  uint32_t state;
  explicit Dice(uint32_t seed) : state(seed) {}
  uint32_t Next();
  // Uniform in [low, high).
  double Uniform(double low, double high);
  int Below(int n);
};

}  // namespace content
