#include "capture/wav_writer.h"

#include <array>

namespace capture {
namespace {

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

std::array<uint8_t, 44> Header(uint32_t rate, uint64_t frames) {
  std::array<uint8_t, 44> h{};
  const uint32_t dataBytes = static_cast<uint32_t>(frames * 4);
  const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
  const int at[] = {0, 8, 12, 36};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) h[at[i] + k] = static_cast<uint8_t>(tags[i][k]);
  }
  Put32(&h[4], 36 + dataBytes);
  Put32(&h[16], 16);
  Put16(&h[20], 1);  // PCM
  Put16(&h[22], 2);  // stereo
  Put32(&h[24], rate);
  Put32(&h[28], rate * 4);
  Put16(&h[32], 4);
  Put16(&h[34], 16);
  Put32(&h[40], dataBytes);
  return h;
}

}  // namespace

bool WavWriter::Open(const std::string& path, uint32_t sampleRate) {
  file = std::fopen(path.c_str(), "wb");
  rate = sampleRate;
  frames = 0;
  if (file == nullptr) return false;
  const auto h = Header(rate, 0);
  return std::fwrite(h.data(), 1, h.size(), file) == h.size();
}

bool WavWriter::Write(const int16_t* interleaved, size_t frameCount) {
  if (file == nullptr) return true;
  frames += frameCount;
  // Little-endian machine: the samples go out as they are.
  return std::fwrite(interleaved, 4, frameCount, file) == frameCount;
}

bool WavWriter::Close() {
  if (file == nullptr) return true;
  const auto h = Header(rate, frames);
  bool ok =
      std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), file) == h.size();
  ok = std::fclose(file) == 0 && ok;
  file = nullptr;
  return ok;
}

}  // namespace capture
