#include "sound/module_player.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/dos_files.h"
#include "sound/error_report.h"
#include "sound/row_log.h"

namespace sound {
namespace {

namespace fs = std::filesystem;

// The file as DOS finds it: the name in any letter case.
bool FindFile(const char* fileName, fs::path& found) {
  std::error_code error;
  found = pc::FindDosFile(fileName);
  return fs::exists(found, error);
}

uint16_t ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return kFileReadError;
  uint16_t code = kOk;
  try {
    std::array<uint8_t, 65536> chunk;
    size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
      bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got));
    }
    if (std::ferror(file)) code = kFileReadError;
  } catch (const std::bad_alloc&) {
    code = kOutOfMemory;
  }
  std::fclose(file);
  return code;
}

openmpt_module* Decode(const std::vector<uint8_t>& bytes) {
  // No dither: the same module renders the same samples on every run.
  const openmpt_module_initial_ctl controls[] = {{"dither", "0"}, {nullptr, nullptr}};
  int error = 0;
  const char* message = nullptr;
  openmpt_module* decoder = openmpt_module_create_from_memory2(
      bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, &error, &message, controls);
  if (message != nullptr) openmpt_free_string(message);
  return decoder;
}

bool IsScreamTracker3(openmpt_module* decoder) {
  const char* type = openmpt_module_get_metadata(decoder, "type");
  const bool s3m = type != nullptr && std::string_view(type) == "s3m";
  openmpt_free_string(type);
  return s3m;
}

}  // namespace

uint16_t ReadModuleFile(const char* fileName, Module** module) {
  *module = nullptr;
  fs::path path;
  if (!FindFile(fileName, path)) return kFileNotFound;
  std::vector<uint8_t> bytes;
  if (const uint16_t code = ReadWholeFile(path, bytes); code != kOk) return code;
  openmpt_module* decoder = Decode(bytes);
  if (decoder == nullptr) return kInvalidModule;
  if (!IsScreamTracker3(decoder)) {
    openmpt_module_destroy(decoder);
    return kInvalidModule;
  }
  openmpt_module_select_subsong(decoder, 0);
  openmpt_module_set_repeat_count(decoder, -1);
  Module* loaded = new (std::nothrow) Module;
  if (loaded == nullptr) {
    openmpt_module_destroy(decoder);
    return kOutOfMemory;
  }
  loaded->decoder = decoder;
  loaded->channels = static_cast<uint16_t>(openmpt_module_get_num_channels(decoder));
  *module = loaded;
  return kOk;
}

void DestroyModule(Module* module) {
  if (module == nullptr) return;
  openmpt_module_destroy(module->decoder);
  delete module;
}

void StartMusic(MusicStream& music, Module* module) {
  if (module->played) openmpt_module_set_position_order_row(module->decoder, 0, 0);
  module->played = true;
  music.module = module;
  music.blockUsed = kBlockFrames;
  music.lastWord = 0xFFFFFFFF;
}

namespace {

void RenderBlock(MusicStream& music, uint32_t mixingRate, uint32_t frame) {
  openmpt_module* decoder = music.module->decoder;
  const size_t got = openmpt_module_read_interleaved_stereo(
      decoder, static_cast<int32_t>(mixingRate), kBlockFrames, music.block.data());
  std::fill(music.block.begin() + static_cast<ptrdiff_t>(got * 2), music.block.end(), 0);
  music.blockUsed = 0;
  // The row that this block plays (it may have begun a few frames in).
  const uint32_t word =
      PackPosition(static_cast<uint16_t>(openmpt_module_get_current_order(decoder)),
                   static_cast<uint16_t>(openmpt_module_get_current_row(decoder)));
  if (word == music.lastWord) return;
  music.lastWord = word;
  LogRowStart(frame, word);
}

}  // namespace

void MixMusic(MusicStream& music, uint32_t mixingRate, uint32_t frame, int32_t* mix,
              uint32_t frames) {
  if (music.module == nullptr) return;
  while (frames > 0) {
    if (music.blockUsed == kBlockFrames) RenderBlock(music, mixingRate, frame);
    const uint32_t count = std::min(frames, kBlockFrames - music.blockUsed);
    const int16_t* source = music.block.data() + music.blockUsed * 2;
    for (uint32_t i = 0; i < count * 2; ++i) mix[i] += source[i];
    music.blockUsed += count;
    mix += count * 2;
    frame += count;
    frames -= count;
  }
}

}  // namespace sound
