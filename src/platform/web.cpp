// The live page. The program runs on the page's main thread; each wait for
// the retrace gives the thread back to the browser (Asyncify) until the
// retrace is due on the page's clock. Meanwhile the page's handlers put keys
// into the BIOS buffer and draw the newest frame at each display refresh.
#include "platform/web.h"

#include <emscripten.h>

#include <cmath>

#include "platform/pc.h"
#include "platform/web_audio.h"
#include "platform/web_screen.h"

namespace pc {
namespace {

// The page's side, in JavaScript (kept as written).
// clang-format off
EM_JS(double, JsClockMs, (), { return Module.page.clockMs(); });
EM_JS(int, JsPaused, (), { return Module.page.paused() ? 1 : 0; });
EM_ASYNC_JS(void, JsWaitForResume, (), { await Module.page.resumed(); });
EM_JS(void, JsWaitsForKey, (int waiting), { Module.page.waitsForKey(waiting != 0); });
EM_JS(double, JsInputCount, (), { return Module.page.inputCount(); });
// clang-format on

constexpr double kRetraceMs = 1000.0 * kRetraceNumerator / kRetraceDenominator;

struct PageBackend : Backend {
  // The next retrace on the page's clock, waited for; the show's pause
  // stops the clock, so the wait starts again after it.
  uint64_t SleepToNextRetrace() {
    for (;;) {
      while (JsPaused() != 0) JsWaitForResume();
      const uint64_t next = static_cast<uint64_t>(JsClockMs() / kRetraceMs) + 1;
      const double wait = static_cast<double>(next) * kRetraceMs - JsClockMs();
      emscripten_sleep(wait > 0 ? static_cast<unsigned>(std::ceil(wait)) : 0);
      if (JsPaused() == 0) return next;
    }
  }

  void WaitRetrace() override {
    const uint64_t next = SleepToNextRetrace();
    M().retrace = next - 1;
    CompleteRetrace();
    KeepPageFrame();
    PumpPageAudio();
  }

  // The retraces go on while the program waits, as they do on a VGA; the
  // page takes dropped files only now (the program reads no file meanwhile).
  void WaitForKey() override {
    JsWaitsForKey(1);
    WaitRetrace();
    JsWaitsForKey(0);
  }

  // Until a key or a tap: the message stays on the page's text screen.
  void HoldMessage() override {
    const double seen = JsInputCount();
    while (JsInputCount() == seen && !ShutdownRequested()) WaitRetrace();
  }

  // The page's clock, which stands still while the show is paused or hidden.
  uint64_t ClockMicros() override { return static_cast<uint64_t>(JsClockMs() * 1000.0); }
  BackendOffers Offers() const override { return {.realClock = true, .audioOutputs = true}; }
  AudioOutputs ListAudioOutputs() override {
    AudioOutputs outputs;
    outputs.running = outputs.found = PageAudioAvailable();
    outputs.defaultLabel = "Browser audio";
    return outputs;
  }
  bool OpenAudio(const AudioRequest& request) override { return OpenPageAudio(request); }
  void CloseAudio() override { ClosePageAudio(); }
  uint32_t AudioFramesAhead() const override { return PageAudioFramesAhead(); }
};

}  // namespace

int RunInPage(Program program) {
  static PageBackend backend;
  ResetMachine();
  SetBackend(&backend);
  KeepPageFrame();
  const int status = program();
  ClosePageAudio();
  SetBackend(nullptr);
  return status;
}

}  // namespace pc
