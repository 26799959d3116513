// NY-HLOP.SMP: the sound of a firework burst, a bang and its crackle, as
// 8-bit signed PCM at 22050 Hz. The fireworks part plays it once per burst,
// up to four at a time. Even in length and well below the 65519-byte limit.
#include <algorithm>
#include <cmath>
#include <optional>

#include "entries.h"
#include "synth.h"

namespace content {
namespace {

constexpr double Rate = 22050;
constexpr double Length = 1.6;  // seconds

// The bang: a falling thump under a burst of noise whose brightness fades.
Wave Bang(Dice& dice) {
  Wave w(static_cast<size_t>(Rate * 0.7));
  OnePole lowNoise, body;
  double phase = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = i / Rate;
    double pitch = 38 + 90 * std::exp(-t / 0.05);
    phase += pitch / Rate;
    double thump = SineAt(phase) * Decay(t, 0.12);
    double cutoff = 300 + 7000 * std::exp(-t / 0.04);
    double noise = lowNoise.LowPass(White(dice), cutoff, Rate) * Decay(t, 0.16);
    double click = t < 0.004 ? White(dice) * (1 - t / 0.004) : 0;
    w[i] = body.LowPass(thump * 0.9 + noise * 1.6 + click * 0.8, 5000, Rate);
  }
  return w;
}

// One crackle: a few milliseconds of bright noise.
Wave Crackle(Dice& dice) {
  Wave w(static_cast<size_t>(Rate * dice.Uniform(0.0015, 0.006)));
  OnePole high;
  double tone = dice.Uniform(1500, 4500);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = i / Rate;
    w[i] = high.HighPass(White(dice), tone, Rate) * Decay(t, 0.0012);
  }
  return w;
}

// A picture of the waveform for the previews: its loudest and quietest
// value per column, over dark ground.
IndexedPicture WavePicture(const std::vector<uint8_t>& samples) {
  IndexedPicture pic;
  pic.width = 320;
  pic.height = 200;
  pic.colours = {0, 2};
  pic.palette.Set(0, Hex(0x101418));
  pic.palette.Set(1, Hex(0xFFA040));
  pic.palette.Set(2, Hex(0x303840));
  pic.title = "firework burst, 8-bit signed, 22050 Hz";
  pic.pixels.assign(320 * 200, 0);
  for (int x = 0; x < 320; ++x) pic.pixels[100 * 320 + x] = 2;
  size_t per = (samples.size() + 319) / 320;
  for (int x = 0; x < 320; ++x) {
    int low = 0, high = 0;
    for (size_t i = x * per; i < std::min(samples.size(), (x + 1) * per); ++i) {
      int v = static_cast<int8_t>(samples[i]);
      low = std::min(low, v), high = std::max(high, v);
    }
    for (int y = 100 - high * 90 / 128; y <= 100 - low * 90 / 128; ++y) pic.pixels[y * 320 + x] = 1;
  }
  return pic;
}

}  // namespace

std::vector<ContentEntry> MakeBurstSample() {
  Dice dice(0x4C0F);
  Wave sound(static_cast<size_t>(Rate * Length), 0.0);
  MixInto(sound, Bang(dice), 0, 1.0);
  // The crackle starts a moment after the bang, thick at first, thinning
  // out, and stays well below the bang: bursts follow each other closely and
  // overlap over the music.
  for (int i = 0; i < 420; ++i) {
    double u = dice.Uniform(0, 1);
    double t = 0.09 + 1.3 * u * u;
    double loud = dice.Uniform(0.25, 1.0) * std::exp(-(t - 0.09) / 0.55);
    MixInto(sound, Crackle(dice), static_cast<size_t>(t * Rate), loud * 1.1);
  }
  // A soft tail: the echo of the bang off the hills.
  OnePole echo;
  for (size_t i = 0; i < sound.size(); ++i) {
    double t = i / Rate;
    sound[i] += echo.LowPass(White(dice), 600, Rate) * 0.5 * Decay(t - 0.25, 0.3) * (t > 0.25);
  }
  sound.resize(static_cast<size_t>(Rate * Length));
  // A little saturation rounds off the peaks.
  for (double& v : sound) v = std::tanh(1.3 * v);
  FadeTail(sound, 2000);
  std::vector<uint8_t> bytes = ToSigned8(sound, 0.97, 0x4C10);
  return {{"NY-HLOP.SMP", bytes, WavePicture(bytes)}};
}

}  // namespace content
