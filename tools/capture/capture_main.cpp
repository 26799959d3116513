// permafrost-capture: the whole show on the headless backend, recorded.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "capture/progress.h"
#include "capture/recorder.h"
#include "driver/driver.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "sound/sound.h"

namespace {

void OnSignal(int) { pc::RequestShutdown(); }

struct Session {
  capture::Recorder& recorder;
  capture::Progress& progress;
};

void OnFrame(const pc::Frame& frame, void* context) {
  auto* s = static_cast<Session*>(context);
  s->recorder.OnFrame(frame);
  s->progress.OnFrame(frame.retrace, s->recorder.currentRun);
}

driver::TimelineHooks Hooks(Session& session) {
  driver::TimelineHooks hooks;
  hooks.libraryOpened = [](void* c) { static_cast<Session*>(c)->recorder.OnLibraryOpened(); };
  hooks.runStarting = [](int run, void* c) { static_cast<Session*>(c)->recorder.OnRun(run, true); };
  hooks.runEnded = [](int run, void* c) { static_cast<Session*>(c)->recorder.OnRun(run, false); };
  hooks.context = &session;
  return hooks;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "permafrost-capture: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const capture::Options options =
      capture::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!error.empty()) return Fail(error + " (see --help)");
  if (options.help) {
    std::fputs(capture::Usage(), stdout);
    return 0;
  }
  std::error_code ec;
  if (!options.dataDir.empty()) std::filesystem::current_path(options.dataDir, ec);
  if (ec) return Fail("cannot use the data folder " + options.dataDir + ": " + ec.message());

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);

  pc::ResetMachine();
  driver::ResetShowState();
  pc::HeadlessBackend backend;
  backend.script = capture::KeyScript(options);
  if (options.until) backend.shutdownAfter = *options.until;
  pc::SetBackend(&backend);

  capture::Recorder recorder(options);
  if (!recorder.Open(sound::CaptureSampleRate())) return Fail(recorder.error);
  capture::Progress progress(isatty(STDERR_FILENO) != 0);
  Session session{recorder, progress};
  pc::AddRetraceListener(&OnFrame, &session, 100);
  driver::SetTimelineHooks(Hooks(session));
  sound::SetCaptureSink([](const int16_t* frames, size_t count,
                           void* c) { static_cast<Session*>(c)->recorder.OnAudio(frames, count); },
                        &session);

  const int status = driver::RunProgram();
  progress.Finish();
  sound::SetCaptureSink(nullptr, nullptr);
  if (!recorder.Close()) {
    Fail(recorder.error);
    return status != 0 ? status : 2;
  }
  return status;
}
