// A 16-bit stereo WAV file written as the sound arrives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace capture {

struct WavWriter {
  FILE* file = nullptr;
  uint32_t rate = 0;
  uint64_t frames = 0;

  bool Open(const std::string& path, uint32_t sampleRate);
  bool Write(const int16_t* interleaved, size_t frameCount);
  // Completes the header; false on an error.
  bool Close();
};

}  // namespace capture
