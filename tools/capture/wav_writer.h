// A 16-bit stereo WAV file written as the sound arrives. Only whole frames
// that reached the file count: the header, completed at Close, claims no
// more than the file holds.
#pragma once

#include <cstdint>
#include <string>

namespace capture {

struct WavWriter {
  int fd = -1;
  uint32_t rate = 0;
  uint64_t frames = 0;  // whole frames in the file

  // Creates the file with a provisional header; false with errno set.
  bool Open(const std::string& path, uint32_t sampleRate);
  // False with errno set when the frames did not all reach the file.
  bool Write(const int16_t* interleaved, size_t frameCount);
  // Cuts a partial frame and completes the header; false with errno set.
  bool Close();
};

}  // namespace capture
