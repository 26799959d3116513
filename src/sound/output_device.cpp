// The backend's playback device: the backend pulls each buffer (on its audio
// thread); the pull renders it and notes when its first frame will be heard.
#include "platform/pc.h"
#include "sound/error_report.h"
#include "sound/output.h"
#include "sound/row_log.h"
#include "sound/stream.h"

namespace sound {
namespace {

// About 5 ms per buffer, so that the heard row is known that closely.
uint32_t BufferFramesFor(uint32_t mixingRate) { return mixingRate >= 44100 ? 256 : 128; }

// The buffer being filled is heard once the one playing now has been: the
// device plays `bufferFrames` frames ahead of what is rendered, and a backend
// that schedules further ahead says by how many more.
void PullBuffer(int16_t* out, uint32_t frames, void* context) {
  const auto* backend = static_cast<const pc::Backend*>(context);
  const uint64_t now = NowMicros();
  const uint32_t first = Stream.frame;
  const uint32_t ahead = Output.bufferFrames + backend->AudioFramesAhead();
  const uint64_t heardAt = now + uint64_t{ahead} * 1000000u / Output.mixingRate;
  Output.anchor.store(static_cast<uint64_t>(first) << 32 | static_cast<uint32_t>(heardAt),
                      std::memory_order_release);
  Output.anchored.store(true, std::memory_order_release);
  RenderStream(out, frames);
  PublishHeard(first - ahead);
}

}  // namespace

uint16_t OpenDevice(const std::string& deviceName, uint32_t mixingRate) {
  pc::Backend* backend = pc::CurrentBackend();
  if (backend == nullptr) return kHardwareFailure;
  Output.bufferFrames = BufferFramesFor(mixingRate);
  const pc::AudioRequest request{deviceName, mixingRate, Output.bufferFrames, &PullBuffer, backend};
  if (!backend->OpenAudio(request)) return kHardwareFailure;
  Output.device = backend;
  return kOk;
}

void CloseDevice() {
  Output.device->CloseAudio();  // the last pull has ended
  Output.device = nullptr;
  Output.anchored.store(false);
}

void LockDevice() { Output.device->LockAudio(); }
void UnlockDevice() { Output.device->UnlockAudio(); }

}  // namespace sound
