// Any file opened as TUNDRA-1.S3M, the way the sound system takes a module:
// our own check, then the player's load and a few retraces of rendering.
// Each must end cleanly (a code, or music), never read or write out of
// bounds, and never hang (the fuzzer's -timeout makes a hang a finding).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sound/error_report.h"
#include "sound/module_player.h"
#include "sound/row_log.h"

namespace {

constexpr uint32_t kMixingRate = 44100;
constexpr uint32_t kRetraceFrames = kMixingRate / 70;
constexpr int kRetraces = 4;

// In memory when the machine has a memory file system: one file per input.
const std::string& ModulePath() {
  static const std::string path = [] {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", error)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    return (folder / ("permafrost-fuzz-" + std::to_string(getpid()) + ".S3M")).string();
  }();
  return path;
}

void Play(sound::Module* module) {
  sound::ResetRowLog();
  sound::MusicStream music;
  sound::StartMusic(music, module);
  std::vector<int32_t> mix(kRetraceFrames * 2);
  for (int retrace = 0; retrace < kRetraces; ++retrace) {
    sound::MixMusic(music, kMixingRate, retrace * kRetraceFrames, mix.data(), kRetraceFrames);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ModulePath();  // made before the clean-up is registered, so it outlives it
  std::atexit([] { std::filesystem::remove(ModulePath()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(ModulePath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  sound::Module* module = nullptr;
  if (sound::ReadModuleFile(ModulePath().c_str(), &module) != sound::kOk) return 0;
  Play(module);
  sound::DestroyModule(module);
  return 0;
}
