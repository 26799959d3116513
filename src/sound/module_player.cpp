#include "sound/module_player.h"

#include <libopenmpt/libopenmpt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "sound/error_report.h"
#include "sound/row_log.h"
#include "sound/s3m_check.h"

namespace sound {
namespace {

// Fills `bytes`; fewer of them are kept when the file ends early (it shrank
// since it was measured, and the check then finds it short).
bool ReadAll(int descriptor, std::vector<uint8_t>& bytes) {
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(descriptor, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return true;
}

// The whole file as DOS finds it (the name in any letter case). Only a
// regular file is read, and no more of it than the sound system can hold.
uint16_t ReadWholeFile(const char* fileName, std::vector<uint8_t>& bytes) {
  pc::DosFile file = pc::OpenDosFile(fileName);
  if (file.descriptor < 0) {
    return file.error == ENOENT && !file.notRegular ? kFileNotFound : kFileReadError;
  }
  uint16_t code = file.size > kLargestModuleBytes ? kOutOfMemory : kOk;
  try {
    if (code == kOk) bytes.resize(file.size);
  } catch (const std::bad_alloc&) {
    code = kOutOfMemory;
  }
  if (code == kOk && !ReadAll(file.descriptor, bytes)) code = kFileReadError;
  pc::CloseDosFile(file);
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
  std::vector<uint8_t> bytes;
  if (const uint16_t code = ReadWholeFile(fileName, bytes); code != kOk) return code;
  if (const uint16_t code = CheckS3mModule(bytes); code != kOk) return code;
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
