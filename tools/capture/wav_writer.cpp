/*
 * Writes a header for zero frames, appends samples while counting the whole frames that arrived,
 * and rewrites the header at Close with the final count. The rate is read again at that point, so
 * a caller may change it until then.
 */
#include "capture/wav_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "capture/write_all.h"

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

constexpr size_t kHeaderSize = 44;

std::array<uint8_t, kHeaderSize> Header(uint32_t rate, uint64_t frames) {
  std::array<uint8_t, kHeaderSize> h{};
  const uint32_t dataBytes = static_cast<uint32_t>(frames * 4);
  const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
  const int at[] = {0, 8, 12, 36};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) h[at[i] + k] = static_cast<uint8_t>(tags[i][k]);
  }
  // The RIFF size leaves out its own 8 bytes of the 44: 1000 frames make 4000 data bytes and a
  // size of 4036.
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
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  rate = sampleRate;
  frames = 0;
  if (fd < 0) return false;
  const auto h = Header(rate, 0);
  return WriteAll(fd, h.data(), h.size()) == h.size();
}

bool WavWriter::Write(const int16_t* interleaved, size_t frameCount) {
  // Without an open file, writing and closing succeed and do nothing.
  if (fd < 0) return true;
  // Little-endian machine: the samples go out as they are.
  const size_t bytes = frameCount * 4;
  const size_t done = WriteAll(fd, interleaved, bytes);
  // If only 10 bytes were written, 2 whole frames count, and Close cuts the other 2 bytes.
  frames += done / 4;
  return done == bytes;
}

bool WavWriter::Close() {
  if (fd < 0) return true;
  const auto h = Header(rate, frames);
  bool ok = ::ftruncate(fd, static_cast<off_t>(kHeaderSize + frames * 4)) == 0;
  ok = ok && ::pwrite(fd, h.data(), h.size(), 0) == static_cast<ssize_t>(h.size());
  const int saved = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok && errno == 0) errno = saved;
  fd = -1;
  return ok;
}

}  // namespace capture
