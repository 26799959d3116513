/*
 * Carries out the sound system's operations on one shared System state and returns a result code
 * from each. Initialising opens the output, channels must be opened before a module can play, and
 * loaded modules stay registered until they are freed or the sound is shut down. Changes to the
 * music in the stream are made under the output lock, because the renderer may run on another
 * thread.
 */
#include "sound/system.h"

#include <algorithm>

#include "platform/pc.h"
#include "sound/error_report.h"
#include "sound/output.h"
#include "sound/row_log.h"
#include "sound/setup.h"
#include "sound/stream.h"

namespace sound {

SystemState System;

namespace {

OutputKind ChosenOutput() {
  if (Setup.device == DeviceChoice::kNoSound) return OutputKind::kSilent;
  return pc::CurrentOffers().audioOutputs ? OutputKind::kDevice : OutputKind::kCapture;
}

// A device that would not open: the show goes on, silently on the clock.
std::string DeviceRefused(const std::string& name) {
  const std::string device =
      name.empty() ? std::string("The default sound device") : "The sound device \"" + name + "\"";
  return device + " could not be opened; the show goes on without sound.";
}

// Compares addresses only, so a pointer that was never loaded or is already freed is refused
// without being read.
bool Registered(const Module* module) {
  return module != nullptr &&
         std::find(System.modules.begin(), System.modules.end(), module) != System.modules.end();
}

// Once the lock is released the renderer no longer has the module, so the caller may destroy it.
void StopMusic() {
  LockOutput();
  OutputMusicStopping();
  Stream.music.module = nullptr;
  UnlockOutput();
  System.playing = nullptr;
}

}  // namespace

uint16_t SystemInitialise() {
  if (System.initialised) return kOk;
  // Set before the output is opened, so that a fatal stop during the opening already finds the
  // hook.
  pc::SetSoundShutdownHook(&ShutDownSound);
  ResetRowLog();
  const std::string name = Setup.device == DeviceChoice::kNamed ? Setup.deviceName : "";
  const OutputKind kind = ChosenOutput();
  uint16_t code = OpenOutput(kind, name, Setup.mixingRate);
  // Only a playback device falls back to silence; a failure of the capture or silent output is
  // returned to the caller.
  if (code != kOk && kind == OutputKind::kDevice) {
    pc::WriteStderr(DeviceRefused(name));
    code = OpenOutput(OutputKind::kSilent, "", Setup.mixingRate);
  }
  if (code != kOk) return code;
  System.initialised = true;
  return kOk;
}

// Stops the music, then the output, and only then frees the instruments the output may be using.
// Loaded modules stay registered.
uint16_t SystemClose() {
  if (System.playing != nullptr) StopMusic();
  CloseOutput();
  FreeInstruments();
  System.openChannels = 0;
  System.initialised = false;
  pc::SetSoundShutdownHook(nullptr);
  return kOk;
}

void ShutDownSound() {
  SystemClose();
  // Safe to destroy only after SystemClose, which has stopped the music and closed the output that
  // could still be reading a module.
  for (Module* module : System.modules) DestroyModule(module);
  System.modules.clear();
}

uint16_t DeviceOpenChannels(uint16_t count) {
  if (!System.initialised) return kHardwareFailure;
  // A count of 0 is accepted and means the channels are not open, so PlayerPlayModule then refuses
  // to play.
  if (count > kMaxChannels) return kInvalidChannel;
  System.openChannels = count;
  return kOk;
}

uint16_t PlayerLoadModule(const char* fileName, Module** module) {
  const uint16_t code = ReadModuleFile(fileName, module);
  if (code != kOk) return code;
  // Refused at once when the open channels cannot hold it.
  if (System.openChannels > 0 && (*module)->channels > System.openChannels) {
    DestroyModule(*module);
    *module = nullptr;
    return kInvalidChannel;
  }
  System.modules.push_back(*module);
  return kOk;
}

uint16_t PlayerPlayModule(Module* module) {
  if (!Registered(module)) return kInvalidModule;
  if (System.openChannels == 0) return kChannelsNotOpen;
  // Checked again here because a module loaded before the channels were opened skipped the test in
  // PlayerLoadModule.
  if (module->channels > System.openChannels) return kInvalidChannel;
  if (System.playing != nullptr) StopMusic();
  LockOutput();
  StartMusic(Stream.music, module);
  OutputMusicStarted();
  // Rows logged so far count as heard; the new song is 0 until its first
  // row is heard.
  Rows.published.store(static_cast<uint64_t>(Rows.count.load()) << 32);
  UnlockOutput();
  System.playing = module;
  return kOk;
}

uint16_t PlayerStopModule(Module* module) {
  if (module == nullptr) return kOk;  // no module: nothing to stop
  if (!Registered(module)) return kInvalidModule;
  if (System.playing == module) StopMusic();
  return kOk;
}

uint16_t PlayerFreeModule(Module* module) {
  if (module == nullptr) return kOk;  // no module: nothing to free
  if (!Registered(module)) return kInvalidModule;
  // The renderer must let go of the module before it is destroyed.
  if (System.playing == module) StopMusic();
  std::erase(System.modules, module);
  DestroyModule(module);
  return kOk;
}

uint16_t PlayerGetInformation(PlayPosition* position) {
  // Brings the published row up to date first; the word then holds the position above the row, so
  // 0x00030010 is position 3, row 16.
  PublishHeardNow();
  const uint32_t word = PublishedWord();
  position->position = static_cast<uint16_t>(word >> 16);
  position->row = static_cast<uint16_t>(word & 0xFFFF);
  return kOk;
}

}  // namespace sound
