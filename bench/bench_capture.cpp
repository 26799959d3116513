// The capture's own work per retrace: the frame log's checksums of one mode
// 13h frame (64000 bytes of video memory and the 768 DAC bytes), on the
// path the machine uses and on the portable one; the frame widened to the
// videos' picture size; the copy handed to the output thread.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "capture/frame_queue.h"
#include "capture/picture.h"
#include "platform/crc32.h"

namespace {

std::vector<uint8_t> FrameBytes() {
  std::vector<uint8_t> bytes(64000 + 768);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  return bytes;
}

template <uint32_t (*Crc)(uint32_t, const uint8_t*, size_t)>
void BM_FrameChecksums(benchmark::State& state) {
  const std::vector<uint8_t> bytes = FrameBytes();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Crc(0, bytes.data(), 64000));
    benchmark::DoNotOptimize(Crc(0, bytes.data() + 64000, 768));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK_TEMPLATE(BM_FrameChecksums, pc::Crc32)->Name("BM_FrameChecksums/dispatched");
BENCHMARK_TEMPLATE(BM_FrameChecksums, pc::Crc32Portable)->Name("BM_FrameChecksums/portable");

struct TestFrame {
  std::vector<uint8_t> bytes = FrameBytes();
  std::array<uint8_t, pc::kTextPageSize> text{};
  pc::Frame frame;
  explicit TestFrame(uint8_t mode) {
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<uint8_t>(i % 2 ? 0x1F : 'A' + i % 26);
    for (size_t i = 64000; i < bytes.size(); ++i) bytes[i] &= 63;
    frame.mode = mode;
    frame.videoMemory = bytes.data();
    frame.dac = bytes.data() + 64000;
    frame.textMemory = text.data();
  }
};

void BM_ExpandToPicture(benchmark::State& state) {
  const TestFrame test(state.range(0) != 0 ? pc::kModeGraphics : pc::kModeText);
  std::vector<uint8_t> picture(capture::kPictureBytes);
  pc::Image image;
  for (auto _ : state) {
    capture::ExpandFrame(test.frame, image, picture.data());
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_ExpandToPicture)->ArgName("graphics")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_CopyForOutputThread(benchmark::State& state) {
  const TestFrame test(pc::kModeGraphics);
  auto copy = std::make_unique<capture::FrameCopy>();
  for (auto _ : state) {
    capture::CopyFrame(test.frame, *copy);
    benchmark::DoNotOptimize(copy->videoMemory.data());
  }
}
BENCHMARK(BM_CopyForOutputThread);

}  // namespace
