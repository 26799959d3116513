/*
 * Takes the show from start-up through its timeline to shut-down and turns a ProgramExit thrown on
 * the way into the exit status. The stages share the program-wide values below: StartUp fills
 * them, the runs read them, ShutDown closes the library and frees the module. Buffers come before
 * the height map, which is built in one, and the music starts last, since its position is the
 * clock the runs are timed by.
 */
#include "driver/driver.h"

#include <new>

#include "display/graphics.h"
#include "display/text.h"
#include "driver/random.h"
#include "driver/show_data.h"
#include "driver/timeline.h"
#include "parts/height_map.h"
#include "parts/parts.h"
#include "platform/dos_files.h"
#include "platform/pc.h"
#include "sound/sound.h"

namespace driver {

ShowBuffers Buffers;
uint16_t SetupResult = 0;
storage::XmsHandle DataLibrary = 0;
uint16_t BurstSample = 0;
sound::Module* SongModule = nullptr;

namespace {

TimelineHooks hooks;

void Notify(void (*hook)(int, void*), int run) {
  if (hook != nullptr) hook(run, hooks.context);
}

// make_unique zeroes the arrays and throws bad_alloc when memory runs out, which RunProgram
// reports as run-time error 203.
void AllocateBuffers() {
  Buffers.dayStrip = std::make_unique<uint8_t[]>(8000);
  Buffers.monthStrip = std::make_unique<uint8_t[]>(8000);
  Buffers.yearStrip = std::make_unique<uint8_t[]>(8000);
  Buffers.picture = std::make_unique<uint8_t[]>(65536);
  Buffers.second = std::make_unique<uint8_t[]>(65536);
}

void ProgressMark(uint16_t cells) { display::FillAttribute(28, 10, 0, cells); }

// Start-up: from the set-up menu to the first note of the music. Returns
// false when the set-up menu was left with Esc.
bool StartUp(const ProgramSettings& settings) {
  sound::ResetSetupDefaults();
  sound::Setup = settings.setup;
  // Only 1 means go on, so skipping the menu stores 1 too; any other result ends the program with
  // status 0.
  SetupResult = settings.skipSetupMenu ? 1 : sound::RunSetupMenu();
  if (SetupResult != 1) {
    display::SetTextMode(0);
    return false;
  }
  AllocateBuffers();
  sound::Initialise();
  display::SetTextMode(0);
  display::UncrunchScreen(display::LoadingScreen, 0, display::LoadingScreenLength);
  display::SetCursorPosition(23, 23);
  sound::OpenChannels(20);
  SongModule = sound::LoadModule(kModuleFile);
  ProgressMark(6);
  DataLibrary = storage::OpenDataLibrary(kLibraryFile);
  if (hooks.libraryOpened != nullptr) hooks.libraryOpened(hooks.context);
  ProgressMark(12);
  if (DataLibrary == 0) pc::FatalStop("Yesss! No X-M-S!", 1);
  BurstSample = sound::LoadLibrarySample(DataLibrary, "NY-HLOP.SMP", 0);
  ProgressMark(18);
  // The bump-map runs read this map from the second buffer, where it lasts until run 14 loads a
  // picture over it.
  parts::height_map::BuildHeightMap(Buffers.second.get());
  ProgressMark(24);
  display::FadeTextPalette(1);
  if (!display::EnterGraphicsMode()) pc::FatalStop("This show needs VGA mode 13h.", 1);
  sound::PlayModule(SongModule);
  return true;
}

void RunTimeline() {
  for (int i = 0; i < kRunCount; ++i) {
    // Looked at between runs only; returning here still leads to ShutDown.
    if (pc::ShutdownRequested()) return;
    const TimelineRun& run = Timeline[i];
    LoadRunEntries(run);
    Notify(hooks.runStarting, i + 1);
    CallRun(run);
    Notify(hooks.runEnded, i + 1);
  }
}

void ShutDown() {
  display::LeaveGraphicsMode();
  sound::StopModule(SongModule);
  sound::FreeModule(SongModule);
  SongModule = nullptr;
  sound::Close();
  storage::CloseDataLibrary(DataLibrary);
  DataLibrary = 0;
}

void ShowMain(const ProgramSettings& settings) {
  storage::XmsStartUp();
  ChooseDataFolder(settings.dataFolders);
  if (!StartUp(settings)) return;
  RunTimeline();
  ShutDown();
}

}  // namespace

void SetTimelineHooks(const TimelineHooks& h) { hooks = h; }

// Clears the hooks too, so SetTimelineHooks must be called after it.
void ResetShowState() {
  Buffers = ShowBuffers{};
  SetupResult = 0;
  DataLibrary = 0;
  BurstSample = 0;
  SongModule = nullptr;
  RandomSeed = 0;
  storage::ResetStorageState();
  pc::SetDataFolder("");
  sound::ResetSoundState();
  hooks = TimelineHooks{};
  display::ReleaseFramePages();
  display::ScreenColumns = 80;
  parts::ResetSnowLandscapeState();
  parts::ResetSparkFireState();
}

int RunProgram() { return RunProgram(ProgramSettings{}); }

int RunProgram(const ProgramSettings& settings) {
  // A handler cannot catch what its sibling throws, so a ProgramExit raised while handling
  // bad_alloc needs this outer try.
  try {
    try {
      ShowMain(settings);
    } catch (const std::bad_alloc&) {
      pc::RunTimeError(203, "Out of memory");
    }
  } catch (const pc::ProgramExit& exit) {
    return exit.status;
  }
  return 0;
}

}  // namespace driver
