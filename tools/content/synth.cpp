/*
 * Computes sound one sample at a time with oscillators, envelopes and filters, then mixes, fades
 * and converts whole buffers. The filters keep their state between calls, so each signal needs its
 * own filter object and its samples in order.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content {

double OnePole::LowPass(double in, double cutoff, double rate) {
  double a = 1 - std::exp(-2 * std::numbers::pi * cutoff / rate);
  state += a * (in - state);
  return state;
}

double OnePole::HighPass(double in, double cutoff, double rate) {
  // This advances the same state as LowPass, so one object should serve only one of the two.
  return in - LowPass(in, cutoff, rate);
}

StateVariable::Out StateVariable::Step(double in, double cutoff, double resonance, double rate) {
  // The cap at a sixth of the rate keeps f at 1 or below, where the filter stays stable.
  double f = 2 * std::sin(std::numbers::pi * std::min(cutoff, rate / 6) / rate);
  double q = 1 / std::max(resonance, 0.5);
  low += f * band;
  double high = in - low - q * band;
  band += f * high;
  return {low, band, high};
}

double White(Dice& dice) { return dice.Uniform(-1, 1); }

double SineAt(double phase) { return std::sin(2 * std::numbers::pi * phase); }

double TriangleAt(double phase) {
  double p = phase - std::floor(phase);
  return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

double SawAt(double phase) {
  // Subtracting the floor also wraps negative phases: -0.25 becomes 0.75.
  double p = phase - std::floor(phase);
  return 2 * p - 1;
}

double SquareAt(double phase, double duty) {
  double p = phase - std::floor(phase);
  return p < duty ? 1 : -1;
}

double Decay(double t, double time) { return t < 0 ? 0 : std::exp(-t / time); }

double Adsr(double t, double attack, double decay, double sustain, double release, double hold) {
  if (t < 0) return 0;
  auto held = [&](double u) {
    if (u < attack) return u / attack;
    return sustain + (1 - sustain) * std::exp(-(u - attack) / decay);
  };
  if (t < hold) return held(t);
  // Release starts from the level reached: a 0.1 s attack released after 0.05 s fades from 0.5,
  // without a jump.
  return held(hold) * std::exp(-(t - hold) / release);
}

void MixInto(Wave& target, const Wave& source, size_t at, double gain) {
  if (target.size() < at + source.size()) target.resize(at + source.size(), 0.0);
  for (size_t i = 0; i < source.size(); ++i) target[at + i] += source[i] * gain;
}

std::vector<uint8_t> ToSigned8(const Wave& wave, double peak, uint32_t seed) {
  // The tiny start value avoids a division by zero for a silent wave.
  double top = 1e-12;
  for (double v : wave) top = std::max(top, std::fabs(v));
  Dice dice(seed);
  std::vector<uint8_t> out(wave.size());
  for (size_t i = 0; i < wave.size(); ++i) {
    double v = wave[i] / top * peak * 127 + (dice.Uniform(0, 1) - dice.Uniform(0, 1)) * 0.5;
    // At peak 1 the dither can lift 127 to 128 after rounding, hence the clamp.
    long s = std::clamp(std::lround(v), -128L, 127L);
    out[i] = static_cast<uint8_t>(static_cast<int8_t>(s));
  }
  return out;
}

void FadeTail(Wave& wave, size_t samples) {
  if (wave.size() % 2) wave.pop_back();
  size_t n = std::min(samples, wave.size());
  // Counts from the end, so the very last sample becomes exactly zero.
  for (size_t i = 0; i < n; ++i) wave[wave.size() - 1 - i] *= static_cast<double>(i) / n;
}

}  // namespace content
