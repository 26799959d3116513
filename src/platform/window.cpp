// The window backend. The show runs on its own thread and paces itself on the
// retrace clock; the main thread pumps the window's events, feeds the key
// buffer and presents the newest picture at the display's refresh.
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/pc.h"
#include "platform/render.h"
#include "platform/window_audio.h"
#include "platform/window_icon.h"
#include "platform/window_keys.h"

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;

// What the show thread hands to the main thread at each retrace.
struct Snapshot {
  Machine machine;
  uint64_t generation = 0;
};

struct Shared {
  std::mutex lock;
  Snapshot snapshot;
  uint64_t inputEvents = 0;  // keys pressed and closes asked for
  bool showDone = false;
  int status = 0;
};

Clock::duration RetraceTime(uint64_t n) {
  using namespace std::chrono;
  return duration_cast<Clock::duration>(
      nanoseconds(n * kRetraceNumerator * 1000000000ull / kRetraceDenominator));
}

uint64_t RetracesSince(Clock::time_point start) {
  using namespace std::chrono;
  const uint64_t ns =
      static_cast<uint64_t>(duration_cast<nanoseconds>(Clock::now() - start).count());
  // ns * 125875 overflows 64 bits after about 40 hours; split the product.
  const uint64_t seconds = ns / 1000000000ull;
  const uint64_t rest = ns % 1000000000ull;
  return seconds * kRetraceDenominator / kRetraceNumerator +
         (seconds * kRetraceDenominator % kRetraceNumerator * 1000000000ull +
          rest * kRetraceDenominator) /
             (kRetraceNumerator * 1000000000ull);
}

struct WindowBackend : Backend {
  Shared& shared;
  Clock::time_point start = Clock::now();

  explicit WindowBackend(Shared& s) : shared(s) {}

  void Publish() {
    std::lock_guard<std::mutex> guard(shared.lock);
    shared.snapshot.machine = M();
    ++shared.snapshot.generation;
  }

  void WaitRetrace() override {
    const uint64_t next = RetracesSince(start) + 1;
    std::this_thread::sleep_until(start + RetraceTime(next));
    M().retrace = next - 1;
    CompleteRetrace();
    Publish();
  }

  // The retraces go on while the program waits, as they do on a VGA: the
  // cursor and blinking text keep their rhythm.
  void WaitForKey() override { WaitRetrace(); }

  BackendOffers Offers() const override { return {.realClock = true, .audioOutputs = true}; }
  AudioOutputs ListAudioOutputs() override { return SdlAudioOutputs(); }
  bool OpenAudio(const AudioRequest& request) override { return OpenSdlAudio(request); }
  void CloseAudio() override { CloseSdlAudio(); }
  bool AudioLost() override { return SdlAudioLost(); }
  void LockAudio() override { LockSdlAudio(); }
  void UnlockAudio() override { UnlockSdlAudio(); }

  void HoldMessage() override {
    uint64_t seen = 0;
    {
      std::lock_guard<std::mutex> guard(shared.lock);
      seen = shared.inputEvents;
    }
    for (;;) {
      WaitRetrace();
      std::lock_guard<std::mutex> guard(shared.lock);
      if (shared.inputEvents != seen || ShutdownRequested()) return;
    }
  }
};

struct Screen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* source = nullptr;    // the emulated picture, native size
  SDL_Texture* upscaled = nullptr;  // integer-scaled copy, then smoothly fitted
  int width = 0, height = 0, factor = 0;
  Image image;
  Machine machine;
};

void DestroyTextures(Screen& s) {
  if (s.source != nullptr) SDL_DestroyTexture(s.source);
  if (s.upscaled != nullptr) SDL_DestroyTexture(s.upscaled);
  s.source = s.upscaled = nullptr;
}

void EnsureTextures(Screen& s, int outputHeight) {
  const int factor = std::max(1, std::min(4, outputHeight / std::max(1, s.image.height)));
  if (s.source != nullptr && s.width == s.image.width && s.height == s.image.height &&
      s.factor == factor) {
    return;
  }
  DestroyTextures(s);
  s.width = s.image.width;
  s.height = s.image.height;
  s.factor = factor;
  s.source = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               s.width, s.height);
  SDL_SetTextureScaleMode(s.source, SDL_ScaleModeNearest);
  s.upscaled = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 s.width * factor, s.height * factor);
  SDL_SetTextureScaleMode(s.upscaled, SDL_ScaleModeLinear);
}

// The picture keeps the 4:3 shape of a CRT, letter-boxed in the window.
SDL_Rect FitFourThree(int w, int h) {
  int fw = w, fh = w * 3 / 4;
  if (fh > h) {
    fh = h;
    fw = h * 4 / 3;
  }
  return SDL_Rect{(w - fw) / 2, (h - fh) / 2, fw, fh};
}

void Present(Screen& s) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
  RenderFrame(FrameOf(s.machine), s.image);
  EnsureTextures(s, outH);
  SDL_UpdateTexture(s.source, nullptr, s.image.pixels.data(), s.width * 4);
  SDL_SetRenderTarget(s.renderer, s.upscaled);
  SDL_RenderCopy(s.renderer, s.source, nullptr, nullptr);
  SDL_SetRenderTarget(s.renderer, nullptr);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  const SDL_Rect target = FitFourThree(outW, outH);
  SDL_RenderCopy(s.renderer, s.upscaled, nullptr, &target);
  SDL_RenderPresent(s.renderer);
}

void NoteInput(Shared& shared) {
  std::lock_guard<std::mutex> guard(shared.lock);
  ++shared.inputEvents;
}

void ToggleFullscreen(SDL_Window* window) {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void HandleEvent(const SDL_Event& event, Screen& screen, Shared& shared) {
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    RequestShutdown();
    NoteInput(shared);
    return;
  }
  if (event.type != SDL_KEYDOWN) return;
  const SDL_Keysym& key = event.key.keysym;
  if ((key.mod & KMOD_ALT) != 0 &&
      (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER)) {
    if (event.key.repeat == 0) ToggleFullscreen(screen.window);
    return;
  }
  const uint16_t code =
      BiosKeyCode(key.scancode, (key.mod & KMOD_SHIFT) != 0, (key.mod & KMOD_NUM) != 0);
  if (code == 0) return;
  PushKey(code);
  NoteInput(shared);
}

bool OpenScreen(Screen& s, const WindowOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::printf("The Permafrost Age! needs a display, and none was found (%s).\n", SDL_GetError());
    return false;
  }
  // SDL falls back to drivers that show nothing; a window there would hold
  // the set-up menu where nobody can see it.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    std::printf("The Permafrost Age! needs a display, and none was found (no X11 or Wayland).\n");
    SDL_Quit();
    return false;
  }
  const Uint32 fullscreen = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  s.window = SDL_CreateWindow("The Permafrost Age!", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen);
  if (s.window != nullptr) {
    s.renderer =
        SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (s.renderer == nullptr) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  }
  if (s.renderer == nullptr) {
    std::printf("The Permafrost Age! could not open its window (%s).\n", SDL_GetError());
    if (s.window != nullptr) SDL_DestroyWindow(s.window);
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(s.window, 320, 240);
  SetWindowIcon(s.window);
  return true;
}

void CloseScreen(Screen& s) {
  DestroyTextures(s);
  SDL_DestroyRenderer(s.renderer);
  SDL_DestroyWindow(s.window);
  SDL_Quit();
}

// Pumps events and presents frames until the show thread has finished.
void EventLoop(Screen& screen, Shared& shared) {
  uint64_t shown = 0;
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(event, screen, shared);
    {
      std::lock_guard<std::mutex> guard(shared.lock);
      if (shared.showDone) return;
      if (shared.snapshot.generation != shown) {
        shown = shared.snapshot.generation;
        screen.machine = shared.snapshot.machine;
      }
    }
    const Uint64 before = SDL_GetTicks64();
    Present(screen);
    // Without a vsync'd renderer, hold the loop near 60 presents a second.
    const Uint64 spent = SDL_GetTicks64() - before;
    if (spent < 8) SDL_Delay(static_cast<Uint32>(16 - spent));
  }
}

}  // namespace

int RunInWindow(Program program, const WindowOptions& options) {
  // Never destroyed: should Xlib end the process from its error handler while
  // the show thread still runs, exit() must not tear them down under it.
  static Screen& screen = *new Screen;
  static Shared& shared = *new Shared;
  if (!OpenScreen(screen, options)) return 1;
  ResetMachine();
  static WindowBackend& backend = *new WindowBackend(shared);
  SetBackend(&backend);
  std::thread show([program] {
    const int status = program();
    std::lock_guard<std::mutex> guard(shared.lock);
    shared.status = status;
    shared.showDone = true;
  });
  EventLoop(screen, shared);
  show.join();
  SetBackend(nullptr);
  CloseScreen(screen);
  return shared.status;
}

}  // namespace pc
