/*
 * Loads a WAV file into memory, walks its chunks to find the format and the data, and averages the
 * channels of each frame into one mono signal. The format is checked only after the walk, so the
 * chunks may come in either order, and the result is filled in only once all checks have passed.
 * Resample works separately, on any buffer of samples.
 */
#include "wave_file.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace content {
namespace {

// Reads up to four bytes, lowest first, without a range check, so callers make sure that the bytes
// exist.
uint32_t Get(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}

struct Format {
  int tag = 0, channels = 0, rate = 0, bits = 0, align = 0;
};

double SampleAt(const std::vector<uint8_t>& b, size_t at, const Format& f) {
  int bytes = f.bits / 8;
  uint32_t raw = Get(b, at, bytes);
  if (f.tag == 3) {
    float v;
    static_assert(sizeof v == 4);
    std::memcpy(&v, &raw, 4);
    return std::isfinite(v) ? v : 0.0;
  }
  // 8-bit samples are unsigned around 128: 0 becomes -1 and 128 becomes 0.
  if (bytes == 1) return (static_cast<int>(raw) - 128) / 128.0;
  // Sign-extend from the sample's width.
  int shift = 32 - f.bits;
  // Moving the sample to the top puts its sign bit in place, and the signed shift back copies it
  // down. In 24 bits, 0x800000 becomes -8388608, which scales to -1.
  int32_t v = static_cast<int32_t>(raw << shift) >> shift;
  return v / std::ldexp(1.0, f.bits - 1);
}

}  // namespace

bool ReadWave(const std::string& path, WaveSound& sound, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || Get(b, 0, 4) != 0x46464952u || Get(b, 8, 4) != 0x45564157u) {
    error = path + " is not a WAV file";
    return false;
  }
  Format f;
  size_t dataAt = 0, dataSize = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t id = Get(b, at, 4), size = Get(b, at + 4, 4);
    // The loop condition keeps body within the file, so the subtraction cannot wrap. A chunk that
    // claims more than is left is cut to what exists.
    size_t body = at + 8, available = std::min<size_t>(size, b.size() - body);
    if (id == 0x20746D66u && available >= 16) {  // "fmt "
      f.tag = static_cast<int>(Get(b, body, 2));
      f.channels = static_cast<int>(Get(b, body + 2, 2));
      f.rate = static_cast<int>(Get(b, body + 4, 4));
      f.align = static_cast<int>(Get(b, body + 12, 2));
      f.bits = static_cast<int>(Get(b, body + 14, 2));
      // The extensible format keeps the actual tag at the start of its sub-format field, 24 bytes
      // in.
      if (f.tag == 0xFFFE && available >= 26) f.tag = static_cast<int>(Get(b, body + 24, 2));
    } else if (id == 0x61746164u) {  // "data"
      dataAt = body, dataSize = available;
    }
    // Chunks are padded to even length, so a size of 5 advances by 6.
    at = body + size + (size & 1);
  }
  bool integer = f.tag == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  bool floating = f.tag == 3 && f.bits == 32;
  if (!integer && !floating) {
    error = path + ": only PCM (8, 16, 24, 32 bits) or 32-bit float WAV files";
    return false;
  }
  // The match with align also guarantees that the frame loop below moves forward.
  if (f.channels < 1 || f.rate < 1000 || f.rate > 384000 || f.align != f.channels * f.bits / 8 ||
      dataAt == 0) {
    error = path + ": damaged WAV header or no data";
    return false;
  }
  sound.rate = f.rate;
  sound.channels = f.channels;
  sound.mono.clear();
  // An incomplete frame at the end is dropped.
  for (size_t at = dataAt; at + f.align <= dataAt + dataSize; at += f.align) {
    double sum = 0;
    for (int c = 0; c < f.channels; ++c) sum += SampleAt(b, at + c * (f.bits / 8), f);
    sound.mono.push_back(sum / f.channels);
  }
  return true;
}

std::vector<double> Resample(const std::vector<double>& samples, int from, int to) {
  if (from == to || samples.empty()) return samples;
  const double ratio = static_cast<double>(to) / from;
  // When going down in rate, the filter narrows to the new range to prevent aliasing. From 44100
  // to 22050 the cutoff is 0.5 and the taps reach 32 source samples either way.
  const double cutoff = std::min(1.0, ratio);  // of the source's Nyquist frequency
  const int half = 16;                         // taps either side, in source samples / cutoff
  size_t count = static_cast<size_t>(std::floor(samples.size() * ratio));
  std::vector<double> out(count);
  for (size_t i = 0; i < count; ++i) {
    double centre = i / ratio;
    long first = static_cast<long>(std::floor(centre - half / cutoff));
    long last = static_cast<long>(std::ceil(centre + half / cutoff));
    double sum = 0;
    for (long k = first; k <= last; ++k) {
      // Positions outside the input count as silence.
      if (k < 0 || k >= static_cast<long>(samples.size())) continue;
      double x = (k - centre) * cutoff;
      double sinc =
          std::fabs(x) < 1e-9 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / half);
      // The limits were rounded outward; past half the cosine window would rise again from zero.
      if (std::fabs(x) > half) continue;
      // The factor cutoff makes up for the larger number of taps in a widened sinc and keeps the
      // level.
      sum += samples[k] * sinc * window * cutoff;
    }
    out[i] = sum;
  }
  return out;
}

}  // namespace content
