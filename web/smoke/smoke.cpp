// A proof that the web toolchain renders music as the native build does:
// libopenmpt decodes a module from memory and renders some seconds of 16-bit
// stereo; the CRC-32 of those samples is the same natively and in WebAssembly.
// The web build also checks that Asyncify sleeps hand control back to the page.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/crc32.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define SMOKE_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define SMOKE_EXPORT extern "C"
#endif

namespace {

constexpr int32_t kRate = 48000;
constexpr size_t kChunkFrames = 1024;

struct Rendered {
  uint32_t crc = 0;
  uint32_t frames = 0;
};

Rendered Render(openmpt_module* module, uint32_t seconds) {
  const uint32_t total = seconds * static_cast<uint32_t>(kRate);
  Rendered out;
  int16_t samples[kChunkFrames * 2];
  uint8_t bytes[sizeof samples];
  while (out.frames < total) {
    const size_t want = std::min<size_t>(kChunkFrames, total - out.frames);
    const size_t got = openmpt_module_read_interleaved_stereo(module, kRate, want, samples);
    if (got == 0) break;
    for (size_t i = 0; i < got * 2; ++i) {  // little-endian on every host
      bytes[2 * i] = static_cast<uint8_t>(samples[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xFF);
    }
    out.crc = pc::Crc32(out.crc, bytes, got * 4);
    out.frames += static_cast<uint32_t>(got);
  }
  return out;
}

}  // namespace

// Renders `seconds` of `bytes` (a module file in memory, from its start) and
// prints the checksum; returns it, or 0 with a message when it does not decode.
SMOKE_EXPORT uint32_t smoke_render(const uint8_t* bytes, size_t size, uint32_t seconds) {
  const openmpt_module_initial_ctl controls[] = {{"dither", "0"}, {nullptr, nullptr}};
  int error = 0;
  openmpt_module* module = openmpt_module_create_from_memory2(bytes, size, openmpt_log_func_silent,
                                                              nullptr, openmpt_error_func_ignore,
                                                              nullptr, &error, nullptr, controls);
  if (module == nullptr) {
    std::printf("The module does not decode (error %d)\n", error);
    return 0;
  }
  const Rendered rendered = Render(module, seconds);
  openmpt_module_destroy(module);
  std::printf("rendered %u frames at %d Hz, crc32 %08x\n", rendered.frames, kRate, rendered.crc);
  return rendered.crc;
}

#ifdef __EMSCRIPTEN__

namespace {

struct LoopEnd {
  int sleeps;
};

[[gnu::noinline]] void SleepThenThrow(int count, int ms) {
  int sleeps = 0;
  for (; sleeps < count; ++sleeps) emscripten_sleep(static_cast<unsigned>(ms));
  throw LoopEnd{sleeps};
}

}  // namespace

// Sleeps `count` times for `ms` milliseconds each; with Asyncify every sleep
// returns to the browser's event loop, so the page's timers run meanwhile. As
// in the show's frame loop, the sleeps happen inside a try block and a thrown
// exception ends them.
SMOKE_EXPORT int smoke_sleep_loop(int count, int ms) {
  try {
    SleepThenThrow(count, ms);
  } catch (const LoopEnd& end) {
    return end.sleeps;
  }
  return -1;
}

int main() { return 0; }

#else

int main(int argc, char** argv) {
  const int seconds = argc == 3 ? std::atoi(argv[2]) : 1;
  if (argc < 2 || argc > 3 || seconds < 1 || seconds > 3600) {
    std::fprintf(stderr, "usage: %s MODULE [SECONDS, 1 to 3600]\n", argv[0]);
    return 64;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "Cannot open %s\n", argv[1]);
    return 2;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::fprintf(stderr, "Cannot read %s\n", argv[1]);
    return 100;
  }
  return smoke_render(bytes.data(), bytes.size(), static_cast<uint32_t>(seconds)) != 0 ? 0 : 1;
}

#endif
