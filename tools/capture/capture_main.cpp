// permafrost-capture: the whole show on the headless backend, recorded.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_options.h"
#include "capture/output_paths.h"
#include "capture/progress.h"
#include "capture/recorder.h"
#include "driver/driver.h"
#include "driver/exit_status.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "sound/sound.h"

namespace {

// Little may be done inside a signal handler, so it only stores the number for the capture to look
// at later.
void OnStopSignal(int signal) { capture::StopSignal = signal; }

// SIGINT, SIGTERM and SIGHUP stop the capture at the next retrace; a second
// one ends it at once.
void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = &OnStopSignal;
  // SA_RESETHAND puts a signal's default action back as its handler is entered, so the same signal
  // sent again ends the process. SA_RESTART lets interrupted system calls such as reads and writes
  // resume.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  // With SIGPIPE ignored, a write to a pipe whose reader has gone fails with EPIPE instead of
  // killing the capture.
  std::signal(SIGPIPE, SIG_IGN);
}

// What the callbacks reach through their context pointer. It holds references only, so the
// recorder and the progress display must live as long as the callbacks are in use.
struct Session {
  capture::Recorder& recorder;
  capture::Progress& progress;
};

void OnFrame(const pc::Frame& frame, void* context) {
  auto* s = static_cast<Session*>(context);
  s->progress.OnFrame(frame.retrace, s->recorder.currentRun);
  s->recorder.OnFrame(frame);
}

// The lambdas capture nothing; the session travels as the context, so it must outlive the hooks.
driver::TimelineHooks Hooks(Session& session) {
  driver::TimelineHooks hooks;
  hooks.libraryOpened = [](void* c) { static_cast<Session*>(c)->recorder.OnLibraryOpened(); };
  hooks.runStarting = [](int run, void* c) { static_cast<Session*>(c)->recorder.OnRun(run, true); };
  hooks.runEnded = [](int run, void* c) { static_cast<Session*>(c)->recorder.OnRun(run, false); };
  hooks.context = &session;
  return hooks;
}

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "permafrost-capture: %s\n", message.c_str());
  return status;
}

// Resets the machine and the show, installs the backend, opens the recorder, attaches the
// callbacks, runs the show, then detaches the sound and closes the recorder. All the objects live
// on this stack frame until the end.
int Record(const capture::Options& options) {
  pc::ResetMachine();
  driver::ResetShowState();
  pc::HeadlessBackend backend;
  backend.script = capture::KeyScript(options);
  // options.until holds a default even when --until is absent, so the flag decides whether the
  // backend gets a shutdown point.
  if (options.untilGiven) backend.shutdownAfter = options.until;
  pc::SetBackend(&backend);

  capture::Recorder recorder(options);
  if (!recorder.Open(sound::CaptureSampleRate())) {
    recorder.Close(pc::CurrentFrame());
    return Fail(recorder.stopStatus, recorder.error);
  }
  // Threads of their own for the outputs and for the music, rendered ahead.
  const bool threads = !options.serial && std::thread::hardware_concurrency() > 1;
  // hardware_concurrency() may return 0 when the count is unknown; that also keeps everything on
  // one thread.
  if (threads) recorder.StartThread();
  sound::SetRenderAhead(threads);
  capture::Progress progress(isatty(STDERR_FILENO) != 0);
  Session session{recorder, progress};
  pc::AddRetraceListener(&OnFrame, &session, 100);
  driver::SetTimelineHooks(Hooks(session));
  if (recorder.WantsSound()) {
    sound::SetCaptureSink(
        [](const int16_t* frames, size_t count, void* c) {
          static_cast<Session*>(c)->recorder.OnAudio(frames, count);
        },
        &session);
  }

  const int status = driver::RunProgram();
  progress.Finish();
  // The sink is detached before the recorder closes, since its callback writes into the recorder.
  sound::SetCaptureSink(nullptr, nullptr);
  sound::SetRenderAhead(false);
  // A failure while closing the outputs takes the place of the show's own status.
  if (!recorder.Close(pc::CurrentFrame())) return Fail(recorder.stopStatus, recorder.error);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  capture::Options options;
  std::string text;
  const cli::Parsed parsed =
      capture::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, text);
  if (parsed != cli::Parsed::kRun) return cli::Answer(parsed, text);
  // Outputs are named from the folder the capture was started in.
  capture::MakeOutputsAbsolute(options);
  std::error_code ec;
  if (!options.dataDir.empty()) std::filesystem::current_path(options.dataDir, ec);
  if (ec) {
    return Fail(driver::kExitUsage,
                "cannot use the data folder " + options.dataDir + ": " + ec.message());
  }
  // Both the inputs and the outputs are looked up from the current folder, so this check has to
  // follow the change to the data folder.
  if (const std::string clash = capture::OutputClash(options); !clash.empty()) {
    return Fail(driver::kExitUsage, clash);
  }
  CatchStopSignals();
  return Record(options);
}
