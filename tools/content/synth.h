// Sound synthesis for the burst sample and the music's instruments: a few
// oscillators, noise, filters and envelopes over buffers of doubles, and the
// conversion to 8-bit signed samples. Deterministic: noise comes from Dice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "noise.h"

namespace content {

using Wave = std::vector<double>;

// A one-pole low-pass or high-pass filter with its cut-off in Hz.
struct OnePole {
  double state = 0;
  double LowPass(double in, double cutoff, double rate);
  double HighPass(double in, double cutoff, double rate);
};

// A state-variable filter (Chamberlin): low, band and high outputs.
struct StateVariable {
  double low = 0, band = 0;
  struct Out {
    double low, band, high;
  };
  Out Step(double in, double cutoff, double resonance, double rate);
};

double White(Dice& dice);  // uniform in [-1, 1)
// Naive oscillators by phase in cycles (any real value).
double SineAt(double phase);
double TriangleAt(double phase);
double SawAt(double phase);
double SquareAt(double phase, double duty = 0.5);

// Exponential decay to 1/e after `time` seconds.
double Decay(double t, double time);
// Attack-decay-sustain-release level at time t for a note held `hold` seconds.
double Adsr(double t, double attack, double decay, double sustain, double release, double hold);

// Adds `source` into `target` from sample `at` on, scaled.
void MixInto(Wave& target, const Wave& source, size_t at, double gain);
// Peak-normalises to `peak` and converts to 8-bit signed values (stored as
// bytes), with a little triangular dither.
std::vector<uint8_t> ToSigned8(const Wave& wave, double peak, uint32_t seed);
// Shortens the wave to an even number of samples, fading out the last ones.
void FadeTail(Wave& wave, size_t samples);

}  // namespace content
