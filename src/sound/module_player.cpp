#include "sound/module_player.h"

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "sound/error_report.h"
#include "sound/render_ahead.h"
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

openmpt_module_ext* Decode(const std::vector<uint8_t>& bytes) {
  // No dither: the same module renders the same samples on every run.
  const openmpt_module_initial_ctl controls[] = {{"dither", "0"}, {nullptr, nullptr}};
  int error = 0;
  const char* message = nullptr;
  openmpt_module_ext* decoder = openmpt_module_ext_create_from_memory(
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
  openmpt_module_ext* extended = Decode(bytes);
  if (extended == nullptr) return kInvalidModule;
  openmpt_module* decoder = openmpt_module_ext_get_module(extended);
  if (!IsScreamTracker3(decoder)) {
    openmpt_module_ext_destroy(extended);
    return kInvalidModule;
  }
  openmpt_module_select_subsong(decoder, 0);
  openmpt_module_set_repeat_count(decoder, -1);
  Module* loaded = new (std::nothrow) Module;
  if (loaded == nullptr) {
    openmpt_module_ext_destroy(extended);
    return kOutOfMemory;
  }
  loaded->extended = extended;
  loaded->decoder = decoder;
  loaded->channels = static_cast<uint16_t>(openmpt_module_get_num_channels(decoder));
  *module = loaded;
  return kOk;
}

void DestroyModule(Module* module) {
  if (module == nullptr) return;
  openmpt_module_ext_destroy(module->extended);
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

// For the clock alone every sample is muted, so that libopenmpt mixes
// nothing; the patterns, their effects and so the rows play as heard.
void SetClockOnly(Module& module, bool clockOnly) {
  if (module.clockOnly == clockOnly) return;
  module.clockOnly = clockOnly;
  openmpt_module_ext_interface_interactive interactive{};
  if (openmpt_module_ext_get_interface(module.extended, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE,
                                       &interactive, sizeof interactive) == 0) {
    return;
  }
  const int32_t samples = openmpt_module_get_num_samples(module.decoder);
  for (int32_t i = 0; i < samples; ++i) {
    interactive.set_instrument_mute_status(module.extended, i, clockOnly ? 1 : 0);
  }
}

// The row that this block begins: one with a new position or row is noted.
void NoteRow(MusicStream& music, uint32_t frame, uint32_t word) {
  music.blockUsed = 0;
  if (word == music.lastWord) return;
  music.lastWord = word;
  LogRowStart(frame, word);
}

}  // namespace

uint32_t RenderModuleBlock(Module& module, uint32_t mixingRate, bool heard, int16_t* block) {
  openmpt_module* decoder = module.decoder;
  SetClockOnly(module, !heard);
  const auto rate = static_cast<int32_t>(mixingRate);
  if (heard) {
    const size_t got = openmpt_module_read_interleaved_stereo(decoder, rate, kBlockFrames, block);
    std::fill(block + got * 2, block + kBlockFrames * 2, 0);
  } else {
    openmpt_module_read_mono(decoder, rate, kBlockFrames, block);
  }
  // The row that this block plays (it may have begun a few frames in).
  return PackPosition(static_cast<uint16_t>(openmpt_module_get_current_order(decoder)),
                      static_cast<uint16_t>(openmpt_module_get_current_row(decoder)));
}

void MixMusic(MusicStream& music, uint32_t mixingRate, uint32_t frame, int32_t* mix,
              uint32_t frames) {
  if (music.module == nullptr) return;
  while (frames > 0) {
    if (music.blockUsed == kBlockFrames) {
      int16_t* block = music.block.data();
      NoteRow(music, frame,
              music.ahead ? TakeAheadBlock(block)
                          : RenderModuleBlock(*music.module, mixingRate, mix != nullptr, block));
    }
    const uint32_t count = std::min(frames, kBlockFrames - music.blockUsed);
    if (mix != nullptr) {
      const int16_t* source = music.block.data() + music.blockUsed * 2;
      for (uint32_t i = 0; i < count * 2; ++i) mix[i] += source[i];
      mix += count * 2;
    }
    music.blockUsed += count;
    frame += count;
    frames -= count;
  }
}

}  // namespace sound
