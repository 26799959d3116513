// The window backend. The show runs on its own thread and paces itself on the
// retrace clock; it hands each retrace's machine over, and wakes the main
// thread only when the picture shows something new. The main thread sleeps
// in SDL's event wait until a key, a window event or a new picture comes,
// and presents only then.
#include "platform/window.h"

#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/pc.h"
#include "platform/render.h"
#include "platform/window_audio.h"
#include "platform/window_keys.h"
#include "platform/window_screen.h"
#include "platform/window_screenshot.h"

namespace pc {
namespace {

uint64_t SteadyNanos() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

// The show's clock: the steady clock less the time spent paused. Any thread
// reads it without a lock; only the main thread stops and starts it.
struct ShowClock {
  static constexpr uint64_t kStopped = uint64_t{1} << 63;
  // Running: the steady reading at show time 0. Stopped: kStopped | the show time it stands at.
  std::atomic<uint64_t> state{SteadyNanos()};
  std::atomic<uint64_t> latest{0};  // so that no reader ever sees it go back

  uint64_t Nanos() {
    const uint64_t s = state.load(std::memory_order_acquire);
    const uint64_t now = (s & kStopped) != 0 ? s & ~kStopped : SteadyNanos() - s;
    uint64_t seen = latest.load(std::memory_order_relaxed);
    while (seen < now && !latest.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return std::max(seen, now);
  }
  void Stop() { state.store(kStopped | Nanos(), std::memory_order_release); }
  // Moves the clock on by ns, running or stopped.
  void Skip(uint64_t ns) {
    const uint64_t s = state.load(std::memory_order_acquire);
    state.store((s & kStopped) != 0 ? s + ns : s - ns, std::memory_order_release);
  }
  void Start() {
    const uint64_t at = state.load(std::memory_order_acquire) & ~kStopped;
    state.store(SteadyNanos() - at, std::memory_order_release);
  }
};

uint64_t RetraceNanos(uint64_t n) {
  return n * kRetraceNumerator * 1000000000ull / kRetraceDenominator;
}

uint64_t RetracesAt(uint64_t ns) {
  // ns * 125875 overflows 64 bits after about 40 hours; split the product.
  const uint64_t seconds = ns / 1000000000ull;
  const uint64_t rest = ns % 1000000000ull;
  return seconds * kRetraceDenominator / kRetraceNumerator +
         (seconds * kRetraceDenominator % kRetraceNumerator * 1000000000ull +
          rest * kRetraceDenominator) /
             (kRetraceNumerator * 1000000000ull);
}

// What the show thread and the main thread share.
struct Shared {
  std::mutex lock;
  std::condition_variable resumed;  // the show waits on it while paused
  Machine machine;                  // the newest picture, at the newest retrace
  uint64_t pictures = 0;            // retraces that showed something new
  uint64_t published = 0;           // retraces handed over
  uint64_t inputEvents = 0;         // keys for the show, and closes asked for
  bool paused = false;
  bool showDone = false;
  int status = 0;
  // The main thread's wake-up: an SDL event, sent when none is pending.
  Uint32 wakeEvent = 0;
  std::atomic<bool> wakePending{false};
};

void Wake(Shared& shared) {
  if (shared.wakePending.exchange(true)) return;
  SDL_Event event{};
  event.type = shared.wakeEvent;
  SDL_PushEvent(&event);
}

struct WindowBackend : Backend {
  Shared& shared;
  ShowClock clock;

  bool phased = false;  // the retraces' phase is set (the show thread's own)

  explicit WindowBackend(Shared& s) : shared(s) {}

  // A display's retraces keep no phase to the program's start: here the
  // first begins as the show first waits for one, and its first picture
  // comes onto the window at once rather than up to a retrace later.
  void PhaseRetraces(uint64_t next) {
    std::lock_guard<std::mutex> guard(shared.lock);  // as the pause's Stop and Start
    const uint64_t now = clock.Nanos();
    if (now < RetraceNanos(next)) clock.Skip(RetraceNanos(next) - now);
    phased = true;
  }

  void Publish() {
    {
      std::lock_guard<std::mutex> guard(shared.lock);
      ++shared.published;
      if (shared.pictures != 0 && SamePicture(FrameOf(shared.machine), CurrentFrame())) {
        shared.machine.retrace = M().retrace;
        return;
      }
      shared.machine = M();
      ++shared.pictures;
    }
    Wake(shared);
  }

  void WaitWhilePaused() {
    std::unique_lock<std::mutex> guard(shared.lock);
    shared.resumed.wait(guard, [this] { return !shared.paused || ShutdownRequested(); });
  }

  // Sleeps to the next retrace of the show's clock, which stands while paused.
  void WaitRetrace() override {
    const uint64_t next = RetracesAt(clock.Nanos()) + 1;
    if (!phased) PhaseRetraces(next);
    for (;;) {
      WaitWhilePaused();
      const uint64_t now = clock.Nanos();
      if (now >= RetraceNanos(next)) break;
      std::this_thread::sleep_for(std::chrono::nanoseconds(RetraceNanos(next) - now));
    }
    M().retrace = next - 1;
    CompleteRetrace();
    Publish();
  }

  // The retraces go on while the program waits, as they do on a VGA: the
  // cursor and blinking text keep their rhythm.
  void WaitForKey() override { WaitRetrace(); }

  BackendOffers Offers() const override { return {.realClock = true, .audioOutputs = true}; }
  uint64_t ClockMicros() override { return clock.Nanos() / 1000; }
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

constexpr Uint64 kPointerRestMillis = 2000;
constexpr int kLoudest = 10;

// The window's side: what it shows and how the listener has set the sound.
struct Live {
  Screen screen;
  Shared shared;
  WindowBackend backend{shared};
  Machine shown;
  uint64_t shownPictures = 0;
  Machine shot;         // the picture F12 took, written by the shooter
  std::thread shooter;  // writes a screenshot while the window goes on
  bool redraw = false;  // the window needs the picture again (exposed, resized)
  bool muted = false;
  int volume = kLoudest;
  Uint64 lastMotion = 0;
  bool pointerHidden = false;
  // Counted for PERMAFROST_WINDOW_STATS.
  bool stats = false;
  uint64_t presents = 0, redraws = 0;
};

void NoteInput(Live& live) {
  {
    std::lock_guard<std::mutex> guard(live.shared.lock);
    ++live.shared.inputEvents;
  }
  live.shared.resumed.notify_all();
}

void ShowTitle(Live& live) {
  std::string state;
  auto add = [&state](const std::string& what) { state += (state.empty() ? " (" : ", ") + what; };
  if (live.shared.paused) add("paused");
  if (live.muted) {
    add("sound off");
  } else if (live.volume < kLoudest) {
    add("volume " + std::to_string(live.volume * 10) + " %");
  }
  if (!state.empty()) state += ")";
  SDL_SetWindowTitle(live.screen.window, ("The Permafrost Age!" + state).c_str());
}

void SetPaused(Live& live, bool paused) {
  {
    std::lock_guard<std::mutex> guard(live.shared.lock);
    if (live.shared.paused == paused) return;
    live.shared.paused = paused;
    // The clock and the sound stop together and go on together.
    if (paused) live.backend.clock.Stop();
    PauseSdlAudio(paused);
    if (!paused) live.backend.clock.Start();
  }
  live.shared.resumed.notify_all();
  ShowTitle(live);
}

// The volume's steps are heard about evenly: the gain goes with their square.
void SetSound(Live& live, bool muted, int volume) {
  live.muted = muted;
  live.volume = std::clamp(volume, 0, kLoudest);
  const int gain = muted ? 0 : live.volume * live.volume * static_cast<int>(kFullGain) / 100;
  SetSdlAudioGain(static_cast<uint32_t>(gain));
  ShowTitle(live);
}

// Scaling and writing it takes a tenth of a second: on a thread of its own,
// so that the window does not stand still. A shot waits for the one before.
void Screenshot(Live& live) {
  if (live.shooter.joinable()) live.shooter.join();
  {
    std::lock_guard<std::mutex> guard(live.shared.lock);
    if (live.shared.pictures == 0) return;
    live.shot = live.shared.machine;
  }
  live.shooter = std::thread([&shot = live.shot] { SaveScreenshot(FrameOf(shot)); });
}

void DoWindowAction(Live& live, WindowAction action) {
  switch (action) {
    case WindowAction::kFullscreen: ToggleFullscreen(live.screen); break;
    case WindowAction::kScreenshot: Screenshot(live); break;
    case WindowAction::kPause: SetPaused(live, !live.shared.paused); break;
    case WindowAction::kMute: SetSound(live, !live.muted, live.volume); break;
    case WindowAction::kLouder: SetSound(live, false, live.volume + 1); break;
    case WindowAction::kSofter: SetSound(live, false, live.volume - 1); break;
    case WindowAction::kNone: break;
  }
}

void HandleKey(Live& live, const SDL_KeyboardEvent& key) {
  if (const WindowAction action = WindowKeyAction(key.keysym); action != WindowAction::kNone) {
    if (key.repeat == 0 || Repeats(action)) DoWindowAction(live, action);
    return;
  }
  const uint16_t code = BiosKeyCode(key.keysym.scancode, (key.keysym.mod & KMOD_SHIFT) != 0,
                                    (key.keysym.mod & KMOD_NUM) != 0);
  if (code == 0) return;
  PushKey(code);
  NoteInput(live);
}

void HandleEvent(Live& live, const SDL_Event& event) {
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    SetPaused(live, false);
    RequestShutdown();
    NoteInput(live);
  } else if (event.type == SDL_WINDOWEVENT) {
    const Uint8 what = event.window.event;
    if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED) {
      // A window manager may resize the window after SDL has told of its
      // new size: that shows as the window exposed.
      WindowResized(live.screen);
      live.redraw = true;
    }
  } else if (event.type == SDL_MOUSEMOTION) {
    live.lastMotion = SDL_GetTicks64();
  } else if (event.type == SDL_KEYDOWN) {
    HandleKey(live, event.key);
  }
}

// Hidden in fullscreen, and over the picture once it has rested a while.
bool PointerResting(const Live& live, Uint64 now) {
  if (IsFullscreen(live.screen)) return true;
  if (SDL_GetMouseFocus() != live.screen.window) return false;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  const Rect r = PictureArea(live.screen);
  const bool over = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
  return over && now - live.lastMotion >= kPointerRestMillis;
}

void UpdatePointer(Live& live) {
  const bool hide = PointerResting(live, SDL_GetTicks64());
  if (hide == live.pointerHidden) return;
  SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
  live.pointerHidden = hide;
}

// How long the main thread may sleep: until the pointer is to hide, or until
// something happens.
int WaitMillis(const Live& live) {
  if (live.pointerHidden || SDL_GetMouseFocus() != live.screen.window) return -1;
  const Uint64 since = SDL_GetTicks64() - live.lastMotion;
  // Rested, but not over the picture: it stays until it moves.
  return since >= kPointerRestMillis ? -1 : static_cast<int>(kPointerRestMillis - since) + 1;
}

// The newest picture, if the show has made one since the last; whether the show is done.
bool TakeNewPicture(Live& live, bool& fresh) {
  live.shared.wakePending.store(false);
  std::lock_guard<std::mutex> guard(live.shared.lock);
  fresh = live.shared.pictures != live.shownPictures;
  if (fresh) {
    live.shown = live.shared.machine;
    live.shownPictures = live.shared.pictures;
  }
  return live.shared.showDone;
}

void NoteFirstPicture() {
  using namespace std::chrono;
  const auto now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "window: first picture at %lld ns (wall clock)\n",
               static_cast<long long>(now));
}

void ShowPicture(Live& live, bool fresh) {
  Present(live.screen, FrameOf(live.shown));
  if (live.stats && live.presents == 0) NoteFirstPicture();
  ++live.presents;
  if (!fresh) ++live.redraws;
  live.redraw = false;
}

// Pumps events and presents frames until the show thread has finished.
void EventLoop(Live& live) {
  for (;;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, WaitMillis(live)) != 0) {
      do {
        HandleEvent(live, event);
      } while (SDL_PollEvent(&event) != 0);
    }
    bool fresh = false;
    if (TakeNewPicture(live, fresh)) return;
    if ((fresh || live.redraw) && live.shownPictures != 0) ShowPicture(live, fresh);
    UpdatePointer(live);
  }
}

void ReportStats(const Live& live) {
  std::fprintf(stderr,
               "window: %llu presents: %llu new pictures of %llu retraces handed over, %llu "
               "redraws; drawn by %s\n",
               static_cast<unsigned long long>(live.presents),
               static_cast<unsigned long long>(live.shared.pictures),
               static_cast<unsigned long long>(live.shared.published),
               static_cast<unsigned long long>(live.redraws), DrawnBy(live.screen));
}

}  // namespace

int RunInWindow(Program program, const WindowOptions& options) {
  // Never destroyed: should Xlib end the process from its error handler while
  // the show thread still runs, exit() must not tear them down under it.
  static Live& live = *new Live;  // the show's clock starts with the program
  live.stats = std::getenv("PERMAFROST_WINDOW_STATS") != nullptr;
  PreferWorkingAudioDrivers();
  if (!OpenScreen(live.screen, options)) return 1;
  live.shared.wakeEvent = SDL_RegisterEvents(1);
  live.lastMotion = SDL_GetTicks64();
  ResetMachine();
  live.shown = M();
  SetBackend(&live.backend);
  std::thread show([program] {
#ifdef __linux__
    pthread_setname_np(pthread_self(), "show");
#endif
    const int status = program();
    {
      std::lock_guard<std::mutex> guard(live.shared.lock);
      live.shared.status = status;
      live.shared.showDone = true;
    }
    Wake(live.shared);
  });
  WarmUp(live.screen, FrameOf(live.shown));  // while the show makes its first picture
  EventLoop(live);
  show.join();
  if (live.shooter.joinable()) live.shooter.join();
  SetBackend(nullptr);
  PauseSdlAudio(false);
  if (live.stats) ReportStats(live);
  CloseScreen(live.screen);
  return live.shared.status;
}

}  // namespace pc
