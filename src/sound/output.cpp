#include "sound/output.h"

#include <algorithm>
#include <array>

#include "platform/pc.h"
#include "sound/render_ahead.h"
#include "sound/row_log.h"
#include "sound/setup.h"
#include "sound/stream.h"

namespace sound {

OutputState Output;

namespace {

struct Injected {
  Clock clock = nullptr;
  void* clockContext = nullptr;
  CaptureSink sink = nullptr;
  void* sinkContext = nullptr;
  bool ahead = false;
};
Injected injected;

// Room for one retrace at any of the menu's rates (685 frames at 48000 Hz).
constexpr uint32_t kPieceFrames = 1024;
std::array<int16_t, kPieceFrames * 2> scratch{};

// Frames from the start of the program to the beginning of retrace n.
uint64_t RetraceFrames(uint64_t retrace, uint32_t mixingRate) {
  return retrace * mixingRate * pc::kRetraceNumerator / pc::kRetraceDenominator;
}

// Renders the stream up to `target` (a stream frame) to the sink; without
// one only the clock runs.
void RenderUpTo(uint32_t target, CaptureSink sink, void* context) {
  while (static_cast<int32_t>(target - Stream.frame) > 0) {
    const uint32_t frames = std::min(target - Stream.frame, kPieceFrames);
    RenderStream(sink != nullptr ? scratch.data() : nullptr, frames);
    if (sink != nullptr) sink(scratch.data(), frames, context);
  }
}

// Retrace n ends the period that began with retrace n - 1: its frames are
// rendered now, from what the show had done by its start, and every row
// that began in it has been heard.
void CaptureRetrace(const pc::Frame& frame, void*) {
  const auto heard = static_cast<uint32_t>(RetraceFrames(frame.retrace, Output.mixingRate));
  RenderUpTo(heard, injected.sink, injected.sinkContext);
  PublishHeard(heard);
}

// The track starts with the program: the retraces gone by are silence.
void CatchUpSilence() {
  for (uint64_t n = 1; n <= pc::M().retrace; ++n) {
    RenderUpTo(static_cast<uint32_t>(RetraceFrames(n, Output.mixingRate)), injected.sink,
               injected.sinkContext);
  }
}

uint32_t SilentHeardFrame() {
  if (!Output.clockDriven) {
    const uint64_t retrace = pc::M().retrace;
    return static_cast<uint32_t>(RetraceFrames(retrace, Output.mixingRate) -
                                 RetraceFrames(Output.originRetrace, Output.mixingRate));
  }
  return static_cast<uint32_t>((NowMicros() - Output.originMicros) * Output.mixingRate / 1000000u);
}

// No Sound: everything up to the present moment is rendered and heard.
void SilentRetrace(const pc::Frame&, void*) {
  const uint32_t heard = SilentHeardFrame();
  RenderUpTo(heard, nullptr, nullptr);
  PublishHeard(heard);
}

// The device's frame at the output now: nothing beyond the buffer rendered
// last can be heard yet. 0 before the first pull.
uint32_t DeviceHeardFrame() {
  if (!Output.anchored.load(std::memory_order_acquire)) return 0;
  const uint64_t anchor = Output.anchor.load(std::memory_order_acquire);
  const uint32_t frame = static_cast<uint32_t>(anchor >> 32);
  const int32_t since =
      static_cast<int32_t>(static_cast<uint32_t>(NowMicros()) - static_cast<uint32_t>(anchor));
  int64_t offset = static_cast<int64_t>(since) * Output.mixingRate / 1000000;
  offset = std::min<int64_t>(offset, Output.bufferFrames);
  return static_cast<uint32_t>(static_cast<int64_t>(frame) + offset);
}

// The device is gone (unplugged): the music goes on silently on the clock,
// from the frame that was at the output, so that the show stays in step.
void FallBackToSilence() {
  const uint64_t heard = DeviceHeardFrame();
  CloseDevice();
  Output.kind = OutputKind::kSilent;
  Output.clockDriven = true;
  const uint64_t micros = (heard * 1000000u + Output.mixingRate - 1) / Output.mixingRate;
  Output.originMicros = NowMicros() - micros;
}

// The device: watched at each retrace, then No Sound once it is lost.
void DeviceRetrace(const pc::Frame& frame, void*) {
  if (Output.kind == OutputKind::kDevice && !Output.device->AudioLost()) return;
  if (Output.kind == OutputKind::kDevice) FallBackToSilence();
  SilentRetrace(frame, nullptr);
}

// The retrace listener of the open output, if any.
pc::RetraceListener openListener = nullptr;

void Listen(pc::RetraceListener listener) {
  openListener = listener;
  pc::AddRetraceListener(listener, nullptr);
}

}  // namespace

uint64_t NowMicros() {
  return injected.clock != nullptr ? injected.clock(injected.clockContext) : pc::ClockMicros();
}

void SetClock(Clock clock, void* context) {
  injected.clock = clock;
  injected.clockContext = context;
}

void SetCaptureSink(CaptureSink sink, void* context) {
  injected.sink = sink;
  injected.sinkContext = context;
}

void SetRenderAhead(bool ahead) { injected.ahead = ahead; }

uint64_t CaptureTrackFrames(uint64_t retrace) {
  return RetraceFrames(retrace, CaptureSampleRate());
}

uint32_t CaptureSampleRate() {
  return Output.kind == OutputKind::kCapture ? Output.mixingRate : Setup.mixingRate;
}

uint16_t OpenOutput(OutputKind kind, const std::string& deviceName, uint32_t mixingRate) {
  Output.kind = OutputKind::kNone;
  Output.mixingRate = mixingRate;
  Output.anchored.store(false);
  switch (kind) {
    case OutputKind::kCapture:
      ResetStream(mixingRate, 0);
      CatchUpSilence();
      if (injected.ahead) OpenAhead();
      Listen(&CaptureRetrace);
      break;
    case OutputKind::kSilent:
      ResetStream(mixingRate, 0);
      if (injected.ahead) OpenAhead();
      Output.clockDriven = injected.clock != nullptr || pc::CurrentOffers().realClock;
      Output.originMicros = NowMicros();
      Output.originRetrace = pc::M().retrace;
      Listen(&SilentRetrace);
      break;
    case OutputKind::kDevice:
      ResetStream(mixingRate, 0);
      if (const uint16_t code = OpenDevice(deviceName, mixingRate); code != 0) return code;
      Listen(&DeviceRetrace);
      break;
    case OutputKind::kNone: break;
  }
  Output.kind = kind;
  return 0;
}

void CloseOutput() {
  if (Output.kind == OutputKind::kDevice) CloseDevice();
  CloseAhead();
  if (openListener != nullptr) pc::RemoveRetraceListener(openListener, nullptr);
  openListener = nullptr;
  Output.kind = OutputKind::kNone;
}

void LockOutput() {
  if (Output.kind == OutputKind::kDevice) LockDevice();
}

void UnlockOutput() {
  if (Output.kind == OutputKind::kDevice) UnlockDevice();
}

void OutputMusicStarted() {
  Stream.music.ahead = AheadOpen();
  if (!Stream.music.ahead) return;
  const bool heard = Output.kind == OutputKind::kCapture && injected.sink != nullptr;
  StartAhead(Stream.music.module, Output.mixingRate, heard);
}

void OutputMusicStopping() {
  if (Stream.music.ahead) StopAhead();
  Stream.music.ahead = false;
}

void PublishHeardNow() {
  if (Output.kind != OutputKind::kDevice) return;
  if (!Output.anchored.load(std::memory_order_acquire)) return;
  PublishHeard(DeviceHeardFrame());
}

}  // namespace sound
