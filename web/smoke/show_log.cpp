// The whole show on the headless backend, as the capture runs it (Enter, Enter
// in the sound set-up menu), printing the capture log's lines on stdout and
// the sound track's length and CRC-32 on stderr. Built natively and for
// WebAssembly, both must print the same: the show's core computes the same
// frames and sound in the browser.
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <utility>

#include "driver/driver.h"
#include "driver/music_time.h"
#include "driver/random.h"
#include "platform/crc32.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "sound/sound.h"

namespace {

struct Track {
  uint32_t crc = 0;
  uint64_t frames = 0;
};

uint32_t Crc(const uint8_t* bytes, size_t size) { return pc::Crc32(0, bytes, size); }

void OnFrame(const pc::Frame& frame, void*) {
  const bool graphics = frame.mode == pc::kModeGraphics;
  const uint32_t screen = graphics ? Crc(frame.videoMemory, pc::kVideoMemorySize)
                                   : Crc(frame.textMemory, pc::kTextPageSize);
  std::printf("frame %" PRIu64 " mode=%s music=%u screen=%08x dac=%08x\n", frame.retrace,
              graphics ? "13h" : "text", driver::GetMusicTime(), screen, Crc(frame.dac, 768));
}

void OnRun(int run, const char* what) {
  std::printf("run %d %s retrace=%" PRIu64 " music=%u seed=%08x\n", run, what, pc::M().retrace,
              driver::GetMusicTime(), driver::RandomSeed);
}

driver::TimelineHooks Hooks() {
  driver::TimelineHooks hooks;
  hooks.libraryOpened = [](void*) { std::printf("library seed=%08x\n", driver::RandomSeed); };
  hooks.runStarting = [](int run, void*) { OnRun(run, "start"); };
  hooks.runEnded = [](int run, void*) { OnRun(run, "end"); };
  return hooks;
}

void OnAudio(const int16_t* frames, size_t count, void* context) {
  auto* track = static_cast<Track*>(context);
  uint8_t bytes[1024];
  size_t used = 0;
  for (size_t i = 0; i < count * 2; ++i) {  // little-endian on every host
    bytes[used++] = static_cast<uint8_t>(frames[i] & 0xFF);
    bytes[used++] = static_cast<uint8_t>((frames[i] >> 8) & 0xFF);
    if (used == sizeof bytes) track->crc = pc::Crc32(track->crc, bytes, std::exchange(used, 0));
  }
  track->crc = pc::Crc32(track->crc, bytes, used);
  track->frames += count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA-FOLDER\n", argv[0]);
    return 64;
  }
  if (chdir(argv[1]) != 0) {
    std::fprintf(stderr, "Cannot use the data folder %s\n", argv[1]);
    return 2;
  }
  pc::ResetMachine();
  driver::ResetShowState();
  pc::HeadlessBackend backend;
  backend.script = {{1, pc::kKeyEnter}, {2, pc::kKeyEnter}};
  pc::SetBackend(&backend);
  pc::AddRetraceListener(&OnFrame, nullptr, 100);
  driver::SetTimelineHooks(Hooks());
  Track track;
  sound::SetCaptureSink(&OnAudio, &track);
  const int status = driver::RunProgram();
  sound::SetCaptureSink(nullptr, nullptr);
  std::fflush(stdout);
  std::fprintf(stderr, "status %d, sound track %" PRIu64 " frames at %u Hz, crc32 %08x\n", status,
               track.frames, sound::CaptureSampleRate(), track.crc);
  return status;
}
