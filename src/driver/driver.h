// The show's spine: start-up, the timeline of the seventeen runs, shut-down.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/setup.h"
#include "storage/library.h"

namespace sound {
struct Module;
}

namespace driver {

// The buffers the timeline fills before the runs; allocated once at start-up.
struct ShowBuffers {
  std::unique_ptr<uint8_t[]> dayStrip, monthStrip, yearStrip;  // 8000 bytes each
  std::unique_ptr<uint8_t[]> picture, second;                  // 65536 bytes each
};

// Program-wide values of the driver.
extern ShowBuffers Buffers;
extern uint16_t SetupResult;
extern storage::XmsHandle DataLibrary;
extern uint16_t BurstSample;
extern sound::Module* SongModule;

// Observers of the timeline (the capture tool logs them); all optional.
struct TimelineHooks {
  void (*libraryOpened)(void* context) = nullptr;
  void (*runStarting)(int run, void* context) = nullptr;
  void (*runEnded)(int run, void* context) = nullptr;
  void* context = nullptr;
};
void SetTimelineHooks(const TimelineHooks& hooks);

// Fresh program-wide state of the show (the machine is reset separately).
void ResetShowState();

// How the program runs; the defaults are the show as it always ran.
struct ProgramSettings {
  // Before the set-up menu, the first of these folders that holds both data
  // files becomes the data folder; the program stops, naming the missing
  // file, when none does. Empty: the files are read from the current folder
  // when the start-up reaches them.
  std::vector<std::string> dataFolders;
  // The set-up values the menu starts from.
  sound::SetupValues setup;
  // The set-up values are used as they are, without the set-up menu.
  bool skipSetupMenu = false;
};

// The whole program on the current backend: returns the exit status.
int RunProgram(const ProgramSettings& settings);
int RunProgram();

}  // namespace driver
