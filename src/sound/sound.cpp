// The driver's calls: each one runs the operation and hands a failure to the
// error report.
#include "sound/sound.h"

#include "sound/error_report.h"
#include "sound/library_sample.h"
#include "sound/row_log.h"
#include "sound/setup.h"
#include "sound/setup_menu.h"
#include "sound/system.h"

namespace sound {

void ResetSetupDefaults() { Setup = SetupValues{}; }

uint16_t RunSetupMenu() { return RunSetupScreens(); }

void Initialise() { Check(SystemInitialise()); }

void OpenChannels(uint16_t count) { Check(DeviceOpenChannels(count)); }

Module* LoadModule(const char* fileName) {
  Module* module = nullptr;
  Check(PlayerLoadModule(fileName, &module));
  return module;
}

void PlayModule(Module* module) { Check(PlayerPlayModule(module)); }

PlayPosition GetPlayPosition() {
  PlayPosition position;
  PlayerGetInformation(&position);
  return position;
}

void StopModule(Module* module) { Check(PlayerStopModule(module)); }
void FreeModule(Module* module) { Check(PlayerFreeModule(module)); }
void Close() { Check(SystemClose()); }

void ResetSoundState() {
  ShutDownSound();
  ResetRowLog();
  Setup = SetupValues{};
  NextSampleChannel = 0;
}

}  // namespace sound
