// The capture's own work per retrace: the frame log's checksums of one mode
// 13h frame (64000 bytes of video memory and the 768 DAC bytes), on the
// path the machine uses and on the portable one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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

}  // namespace
