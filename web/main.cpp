// The show's entry in the web page. Without parameters the program runs live
// in the page; with ?capture it runs on the headless machine exactly as the
// capture tool does, and the page receives the frame log.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "driver/driver.h"
#include "driver/frame_log.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "platform/web.h"
#include "platform/web_params.h"
#include "sound/sound.h"

namespace {

constexpr int kBadParameters = 64;

// The frame log of the checking mode, as the capture writes it, and the
// checksum of its sound track (the samples as the capture's WAV file holds
// them, little-endian).
std::string frameLog;
pc::SoundTrack soundTrack;

void Append(const driver::LogLine& line) { frameLog += line.text; }

void OnFrame(const pc::Frame& frame, void*) { Append(driver::FrameLogLine(frame)); }

driver::TimelineHooks LogHooks() {
  driver::TimelineHooks hooks;
  hooks.libraryOpened = [](void*) { Append(driver::LibraryLogLine()); };
  hooks.runStarting = [](int run, void*) { Append(driver::RunLogLine(run, true)); };
  hooks.runEnded = [](int run, void*) { Append(driver::RunLogLine(run, false)); };
  return hooks;
}

int RunCheck(const pc::PageParams& params) {
  frameLog.reserve(size_t{4} << 20);
  pc::ResetMachine();
  driver::ResetShowState();
  pc::AddRetraceListener(&OnFrame, nullptr, 100);
  driver::SetTimelineHooks(LogHooks());
  sound::SetCaptureSink([](const int16_t* frames, size_t count,
                           void*) { pc::AddToSoundTrack(soundTrack, frames, count); },
                        nullptr);
  const int status = pc::RunCheckInPage(&driver::RunProgram, pc::PageKeyScript(params),
                                        params.until.value_or(UINT64_MAX));
  pc::RemoveRetraceListener(&OnFrame, nullptr);
  sound::SetCaptureSink(nullptr, nullptr);
  return status;
}

int RunLive() {
  driver::ResetShowState();
  return pc::RunInPage(&driver::RunProgram);
}

// A page address the program cannot take: the reason on the text screen and
// on standard error.
int Refuse(const std::string& reason) {
  const std::string line = "The page's address is not one it knows: " + reason + ".";
  std::fprintf(stderr, "%s\n", line.c_str());
  pc::ShowMessageInPage(line);
  return kBadParameters;
}

}  // namespace

int main() {
  std::string error;
  const pc::PageParams params = pc::ParsePageParams(pc::QueryOfPage(), error);
  int status = kBadParameters;
  if (!error.empty()) {
    status = Refuse(error);
  } else if (chdir("/data") != 0) {
    std::fprintf(stderr, "The page holds no data folder.\n");
    status = 2;
  } else {
    status = params.capture ? RunCheck(params) : RunLive();
  }
  pc::FinishPage(status, frameLog, soundTrack);
  return status;
}
