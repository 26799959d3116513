// The capture's own work per retrace: the frame log's checksums of one mode
// 13h frame (64000 bytes of video memory and the 768 DAC bytes), on each
// path and on the one the machine uses, and its whole log line; the frame
// widened to the videos' picture size; the copy handed to the output thread,
// alone and with the queue's hand-over.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "capture/frame_queue.h"
#include "capture/picture.h"
#include "driver/frame_log.h"
#include "platform/crc32.h"

namespace {

std::vector<uint8_t> FrameBytes() {
  std::vector<uint8_t> bytes(64000 + 768);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  return bytes;
}

void BM_FrameChecksums(benchmark::State& state) {
  const auto path = static_cast<pc::Crc32Path>(state.range(0));
  if (!pc::Crc32Runs(path)) {
    state.SkipWithError("this machine lacks the instructions");
    return;
  }
  const std::vector<uint8_t> bytes = FrameBytes();
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc::Crc32On(path, 0, bytes.data(), 64000));
    benchmark::DoNotOptimize(pc::Crc32On(path, 0, bytes.data() + 64000, 768));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
// 0 portable, 1 carry-less multiply on 128 bits, 2 on 256 bits.
BENCHMARK(BM_FrameChecksums)->ArgName("path")->DenseRange(0, 2);

void BM_FrameChecksumsDispatched(benchmark::State& state) {
  const std::vector<uint8_t> bytes = FrameBytes();
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc::Crc32(0, bytes.data(), 64000));
    benchmark::DoNotOptimize(pc::Crc32(0, bytes.data() + 64000, 768));
  }
}
BENCHMARK(BM_FrameChecksumsDispatched);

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

// The log's line for one mode 13h frame: both checksums, the music time and
// the text.
void BM_FrameLogLine(benchmark::State& state) {
  const TestFrame test(pc::kModeGraphics);
  for (auto _ : state) {
    const driver::LogLine line = driver::FrameLogLine(test.frame);
    benchmark::DoNotOptimize(line.text);
  }
}
BENCHMARK(BM_FrameLogLine);

// The show thread's side of a hand-over: a slot reserved, the frame copied
// into it and published, while the output thread takes the slots back.
void BM_FrameHandOver(benchmark::State& state) {
  const TestFrame test(pc::kModeGraphics);
  capture::FrameQueue queue(8);
  std::thread output([&queue] {
    while (queue.Next() != nullptr) queue.Release();
  });
  for (auto _ : state) {
    capture::FrameCopy& slot = queue.Reserve();
    capture::CopyFrame(test.frame, slot);
    queue.Publish();
  }
  queue.Close();
  output.join();
}
BENCHMARK(BM_FrameHandOver);

}  // namespace
