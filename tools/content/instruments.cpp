#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth.h"

namespace content {
namespace {

constexpr double Rate = 22050;
constexpr double MiddleC = 261.6255653;
constexpr double Pi = std::numbers::pi;
// Looped instruments hold whole cycles of this many samples; C-4 then
// plays at MiddleC × CycleSamples samples a second.
constexpr int CycleSamples = 64;
constexpr uint32_t LoopedC2Speed = 16744;  // MiddleC × 64, rounded

std::vector<int8_t> Signed(const Wave& wave, double peak, uint32_t seed) {
  std::vector<uint8_t> bytes = ToSigned8(wave, peak, seed);
  return std::vector<int8_t>(bytes.begin(), bytes.end());
}

s3m::Instrument OneShot(const char* name, const Wave& wave, uint8_t volume, uint32_t c2Speed,
                        uint32_t seed) {
  s3m::Instrument in;
  in.name = name;
  in.data = Signed(wave, 0.98, seed);
  in.volume = volume;
  in.c2Speed = c2Speed;
  return in;
}

// A looped instrument: `attack` cycles that play once, then `loop` cycles
// that repeat. sample(cycle position in [0, 1), cycle number) gives the wave.
template <class Sample>
s3m::Instrument Looped(const char* name, int attack, int loop, uint8_t volume, uint32_t seed,
                       Sample sample) {
  Wave w(static_cast<size_t>(attack + loop) * CycleSamples);
  for (size_t i = 0; i < w.size(); ++i) {
    w[i] = sample(static_cast<double>(i % CycleSamples) / CycleSamples,
                  static_cast<double>(i) / CycleSamples);
  }
  s3m::Instrument in = OneShot(name, w, volume, LoopedC2Speed, seed);
  in.loop = true;
  in.loopStart = static_cast<uint32_t>(attack * CycleSamples);
  in.loopEnd = static_cast<uint32_t>(w.size());
  return in;
}

Wave KickWave() {
  Wave w(static_cast<size_t>(Rate * 0.42));
  double phase = 0;
  Dice dice(901);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = i / Rate;
    phase += (44 + 130 * std::exp(-t / 0.035)) / Rate;
    double body = std::sin(2 * Pi * phase) * Decay(t, 0.16);
    double click = White(dice) * Decay(t, 0.002) * 0.6;
    w[i] = std::tanh(1.8 * (body + click));
  }
  return w;
}

Wave SnareWave() {
  Wave w(static_cast<size_t>(Rate * 0.32));
  Dice dice(902);
  StateVariable band;
  double phase = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = i / Rate;
    phase += (180 + 60 * std::exp(-t / 0.02)) / Rate;
    double tone = std::sin(2 * Pi * phase) * Decay(t, 0.05);
    double noise = band.Step(White(dice), 3800, 0.8, Rate).band * Decay(t, 0.09);
    w[i] = tone * 0.7 + noise * 1.6;
  }
  return w;
}

Wave HiHatWave() {
  Wave w(static_cast<size_t>(Rate * 0.09));
  Dice dice(903);
  OnePole high;
  // Six square waves at unrelated pitches, the metal of a cymbal, over noise.
  const double partials[] = {3120, 4230, 5270, 6410, 7380, 8190};
  for (size_t i = 0; i < w.size(); ++i) {
    double t = i / Rate, metal = 0;
    for (double f : partials) metal += SquareAt(f * t);
    double s = metal / 6 * 0.5 + White(dice) * 0.7;
    w[i] = high.HighPass(s, 6500, Rate) * Decay(t, 0.025);
  }
  return w;
}

Wave CrashWave(double rate) {
  Wave w(static_cast<size_t>(rate * 1.7));
  Dice dice(904);
  OnePole high, soft;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = i / rate;
    double s = high.HighPass(White(dice), 3000, rate);
    w[i] = soft.LowPass(s, 7000 - 2500 * std::min(t, 1.0), rate) *
           (Decay(t, 0.5) * 0.85 + Decay(t, 0.05) * 0.6);
  }
  return w;
}

Wave RiserWave(double rate) {
  // Noise that swells and brightens over 16 rows (1.92 s), at its loudest
  // as the hit it runs up to arrives.
  Wave w(static_cast<size_t>(rate * RiserSeconds));
  Dice dice(905);
  StateVariable band;
  for (size_t i = 0; i < w.size(); ++i) {
    double u = i / static_cast<double>(w.size());
    double s = band.Step(White(dice), 400 + 5000 * u * u, 2.5, rate).band;
    w[i] = s * u * u * u;
  }
  return w;
}

// An FM bell at C-5: a sine modulated at 3.5 times its pitch, the
// modulation fading faster than the tone.
Wave BellWave() {
  const double f = 2 * MiddleC;
  Wave w(static_cast<size_t>(Rate * 1.3));
  for (size_t i = 0; i < w.size(); ++i) {
    double t = i / Rate;
    double index = 2.2 * Decay(t, 0.25) + 0.3;
    double mod = std::sin(2 * Pi * 3.5 * f * t) * index;
    double tone = std::sin(2 * Pi * f * t + mod);
    double partial = std::sin(2 * Pi * 2 * f * t) * 0.2 * Decay(t, 0.12);
    w[i] = (tone + partial) * Decay(t, 0.45) * std::min(1.0, t / 0.002);
  }
  return w;
}

// A plucked string by the Karplus-Strong method: noise in a delay line of
// 84 samples, each averaged with the one after it as it circulates, which
// shortens the period by half a sample: 83.5 samples, 264.07 Hz at 22050 Hz.
constexpr int PluckDelay = 84;
constexpr double PluckPeriod = PluckDelay - 0.5;

Wave PluckWave() {
  const int delay = PluckDelay;
  Wave line(delay);
  Dice dice(906);
  OnePole shape;
  for (double& v : line) v = shape.LowPass(White(dice), 5000, Rate);
  Wave w(static_cast<size_t>(Rate * 0.9));
  for (size_t i = 0; i < w.size(); ++i) {
    size_t k = i % delay;
    double next = line[(k + 1) % delay];
    w[i] = line[k];
    line[k] = 0.497 * (line[k] + next);
  }
  return w;
}

// A chord stab at C-4: root, fifth and octave of detuned saws over a burst
// of noise, falling away quickly.
Wave StabWave() {
  Wave w(static_cast<size_t>(Rate * 0.6));
  Dice dice(907);
  OnePole filter;
  const double ratios[] = {1.0, 1.4983, 2.0, 0.5};
  for (size_t i = 0; i < w.size(); ++i) {
    double t = i / Rate, s = 0;
    for (double r : ratios) {
      s += SawAt(MiddleC * r * t * 1.003) + SawAt(MiddleC * r * t * 0.997);
    }
    s = s / 8 + White(dice) * 0.5 * Decay(t, 0.02);
    double cutoff = 800 + 6000 * Decay(t, 0.08);
    w[i] = filter.LowPass(s, cutoff, Rate) * Decay(t, 0.22) * std::min(1.0, t / 0.003);
  }
  return w;
}

// A plucked synth bass: a saw whose upper harmonics die away in the first
// tenth of a second, then holds.
s3m::Instrument BassInstrument() {
  const double attackCycles = 48;
  return Looped("bass", 48, 16, 64, 908, [=](double p, double cycle) {
    double bright = 3 + 10 * std::exp(-std::min(cycle, attackCycles) / (attackCycles / 3.5));
    double s = 0;
    for (int k = 1; k <= 24; ++k) {
      double roll = 1 / (1 + std::pow(k / bright, 4));
      s += std::sin(2 * Pi * k * p) / k * roll;
    }
    return s;
  });
}

// A string pad: the harmonics of a saw, each swelling and fading at its own
// slow rate, so that the loop of 256 cycles breathes and repeats seamlessly.
s3m::Instrument PadInstrument() {
  const int attack = 96, loop = 256;
  return Looped("strings", attack, loop, 64, 909, [=](double p, double cycle) {
    double fadeIn = std::min(1.0, cycle / attack);
    double u = (cycle - attack) / loop;  // the loop's own phase
    double s = 0;
    for (int k = 1; k <= 16; ++k) {
      double breathe = 1 + 0.35 * std::sin(2 * Pi * ((k % 3) + 1) * u + k * 1.7);
      s += std::sin(2 * Pi * k * p + k * k * 0.4) / std::pow(k, 1.25) * breathe;
    }
    return s * fadeIn * fadeIn;
  });
}

// The lead: a soft pulse wave whose width sweeps slowly over the loop.
s3m::Instrument LeadInstrument() {
  const int attack = 8, loop = 128;
  return Looped("lead", attack, loop, 64, 910, [=](double p, double cycle) {
    double u = std::max(0.0, cycle - attack) / loop;
    double duty = 0.38 + 0.1 * std::sin(2 * Pi * u);
    double bright = cycle < attack ? 1.3 : 1.0;
    double s = 0;
    for (int k = 1; k <= 18; ++k) {
      s += 2 / (k * Pi) * std::sin(k * Pi * duty) * std::cos(2 * Pi * k * p) *
           std::pow(bright, k / 6.0) / std::pow(k, 0.35);
    }
    return s;
  });
}

}  // namespace

std::vector<s3m::Instrument> MakeInstruments() {
  const double softRate = 16000;
  std::vector<s3m::Instrument> all(Riser);
  all[Kick - 1] = OneShot("kick", KickWave(), 64, 22050, 921);
  all[Snare - 1] = OneShot("snare", SnareWave(), 56, 22050, 922);
  all[HiHat - 1] = OneShot("hi-hat", HiHatWave(), 40, 22050, 923);
  all[Crash - 1] = OneShot("crash", CrashWave(softRate), 44, 16000, 924);
  all[Bass - 1] = BassInstrument();
  all[Pad - 1] = PadInstrument();
  all[Lead - 1] = LeadInstrument();
  all[Bell - 1] = OneShot("bell", BellWave(), 48, 11025, 925);
  all[Pluck - 1] = OneShot("pluck", PluckWave(), 48,
                           static_cast<uint32_t>(std::lround(MiddleC * PluckPeriod)), 926);
  all[Stab - 1] = OneShot("stab", StabWave(), 52, 22050, 927);
  all[Riser - 1] = OneShot("riser", RiserWave(softRate), 40, 16000, 928);
  for (s3m::Instrument& in : all) in.fileName = in.name.substr(0, 8) + ".SMP";
  return all;
}

}  // namespace content
