// Reading WAV files for the sample import: PCM of 8, 16, 24 or 32 bits or
// 32-bit floating point, any number of channels, mixed down to mono.
#pragma once

#include <string>
#include <vector>

namespace content {

struct WaveSound {
  int rate = 0;
  int channels = 0;
  std::vector<double> mono;  // -1 … 1
};

bool ReadWave(const std::string& path, WaveSound& sound, std::string& error);
// The sound at another rate (windowed-sinc interpolation).
std::vector<double> Resample(const std::vector<double>& samples, int from, int to);

}  // namespace content
