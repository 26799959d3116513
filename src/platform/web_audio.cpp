// The pulls happen on the show's own path through the retrace, never from a
// browser callback: the sound system's state is then never touched while the
// program is in the middle of changing it.
#include "platform/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace pc {
namespace {

// The page's side, in JavaScript (kept as written).
// clang-format off
EM_JS(int, JsAudioAvailable, (), { return Module.page.audio.available() ? 1 : 0; });
EM_JS(int, JsAudioOpen, (uint32_t rate), { return Module.page.audio.open(rate) ? 1 : 0; });
EM_JS(void, JsAudioClose, (), { Module.page.audio.close(); });
// Seconds of sound scheduled beyond what is heard now.
EM_JS(double, JsAudioAhead, (), { return Module.page.audio.ahead(); });
EM_JS(void, JsAudioSchedule, (const int16_t* frames, uint32_t count), {
  Module.page.audio.schedule(HEAP16.subarray(frames >> 1, (frames >> 1) + count * 2), count);
  // clang-format on
});

// The scheduled sound stays this far ahead of what is heard: more than the
// longest pause between two retraces of a busy page.
constexpr double kLeadSeconds = 0.1;
// At most one retrace at 48000 Hz with a lead's worth of catching up.
constexpr uint32_t kMostFrames = 8192;

struct PageAudio {
  AudioRequest request;
  bool open = false;
  uint32_t ahead = 0;  // for the pull in progress
  std::array<int16_t, kMostFrames * 2> frames{};
};
PageAudio audio;

}  // namespace

bool PageAudioAvailable() { return JsAudioAvailable() != 0; }

bool OpenPageAudio(const AudioRequest& request) {
  if (audio.open || request.bufferFrames == 0 || JsAudioOpen(request.rate) == 0) return false;
  audio.request = request;
  audio.open = true;
  return true;
}

void ClosePageAudio() {
  if (!audio.open) return;
  JsAudioClose();
  audio.open = false;
}

void PumpPageAudio() {
  if (!audio.open) return;
  const AudioRequest& r = audio.request;
  const double aheadFrames = std::max(0.0, JsAudioAhead()) * r.rate;
  const double wanted = kLeadSeconds * r.rate;
  uint32_t count = 0;
  while (aheadFrames + count < wanted && count + r.bufferFrames <= kMostFrames) {
    // This buffer is heard after what is scheduled and what this pump pulled.
    const double before = aheadFrames + count - r.bufferFrames;
    audio.ahead = before > 0 ? static_cast<uint32_t>(std::lround(before)) : 0;
    r.pull(&audio.frames[count * 2], r.bufferFrames, r.context);
    count += r.bufferFrames;
  }
  if (count > 0) JsAudioSchedule(audio.frames.data(), count);
}

uint32_t PageAudioFramesAhead() { return audio.ahead; }

}  // namespace pc
