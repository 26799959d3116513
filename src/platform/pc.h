// The emulated PC: the small part of DOS, the BIOS and the VGA that the show
// talks to. Everything the show sees of the machine lives in one plain state
// record; a backend (headless or window) supplies time, keys and the display.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/audio.h"
#include "platform/key_codes.h"

namespace pc {

inline constexpr uint32_t kVideoMemorySize = 64000;  // A000:0000, mode 13h
inline constexpr uint32_t kTextMemorySize = 32768;   // B800:0000
inline constexpr uint32_t kTextPageSize = 4000;      // 80 x 25 cells shown
inline constexpr uint8_t kModeText = 0x03;
inline constexpr uint8_t kModeGraphics = 0x13;

// The vertical retrace: 25.175 MHz dot clock over 800 x 449 dots.
inline constexpr uint64_t kRetraceNumerator = 1796;      // seconds per retrace =
inline constexpr uint64_t kRetraceDenominator = 125875;  //   1796 / 125875

// The machine as the show sees it.
struct Machine {
  std::array<uint8_t, kVideoMemorySize> videoMemory{};
  std::array<uint8_t, kTextMemorySize> textMemory{};
  std::array<uint8_t, 768> dac{};  // 6-bit components
  uint8_t dacWriteIndex = 0;       // port 3C8h
  uint8_t dacComponent = 0;        // which of r, g, b port 3C9h writes next
  uint8_t videoMode = kModeText;   // BIOS data byte 0040:0049h
  uint8_t cursorColumn = 0;
  uint8_t cursorRow = 0;
  uint64_t retrace = 0;  // retraces since the program started
};

// One picture as the display shows it at a retrace.
struct Frame {
  uint64_t retrace = 0;
  uint8_t mode = kModeText;
  const uint8_t* videoMemory = nullptr;  // 64000 bytes (mode 13h)
  const uint8_t* textMemory = nullptr;   // 32768 bytes (text mode)
  const uint8_t* dac = nullptr;          // 768 6-bit values
  uint8_t cursorColumn = 0;
  uint8_t cursorRow = 0;
};

// What a backend provides. The show thread calls these.
struct Backend {
  virtual ~Backend() = default;
  // Blocks until the next vertical retrace begins, then shows the machine's
  // state (through CompleteRetrace). Never spins.
  virtual void WaitRetrace() = 0;
  // Blocks until the key buffer holds a key or a shutdown was requested.
  virtual void WaitForKey() = 0;
  // The program stops with a message on the text screen: a window keeps it
  // shown until a key is pressed or the window is closed.
  virtual void HoldMessage() {}

  // What it offers; the default is a machine without a clock or sound of its own.
  virtual BackendOffers Offers() const { return {}; }
  // The real clock in microseconds, for a backend that offers one: it stands
  // still while the show is paused and never goes back. Any thread; never
  // blocks. The default is the steady clock.
  virtual uint64_t ClockMicros();
  // The sound side, for a backend that offers audio outputs.
  virtual AudioOutputs ListAudioOutputs() { return {}; }
  // Opens the output and starts pulling; false when it cannot.
  virtual bool OpenAudio(const AudioRequest&) { return false; }
  // Stops pulling: returns once the last pull has ended.
  virtual void CloseAudio() {}
  // The open output is gone for good (a device unplugged): it pulls no more.
  virtual bool AudioLost() { return false; }
  // Holds the pulls off for a moment, while the sound system changes what
  // they render.
  virtual void LockAudio() {}
  virtual void UnlockAudio() {}
  // Frames the output still plays before the buffer a pull fills, beyond the
  // one buffer every pull counts on (a page's sound, scheduled further
  // ahead). Asked by each pull, on the thread that pulls.
  virtual uint32_t AudioFramesAhead() const { return 0; }
};

Machine& M();
// A fresh machine: cleared memory, text mode 3, empty key buffer, no shutdown
// request, retrace 0. The backend stays.
void ResetMachine();
void SetBackend(Backend* backend);
Backend* CurrentBackend();
// What the current backend offers; with none, what the default offers.
BackendOffers CurrentOffers();
// The current backend's clock; with none, the steady clock.
uint64_t SteadyMicros();
uint64_t ClockMicros();

// Called by backends at each retrace: counts it and hands the frame to the
// listeners (sound rendering, capture) and then to the display.
// Listeners run in ascending order (ties in the order they were added): the
// sound renders its audio at order 0, observers of the finished retrace use a
// higher order.
using RetraceListener = void (*)(const Frame& frame, void* context);
void AddRetraceListener(RetraceListener listener, void* context, int order = 0);
void RemoveRetraceListener(RetraceListener listener, void* context);
void CompleteRetrace();
// The picture of a machine: of the running one, or of a copy of it.
Frame FrameOf(const Machine& machine);
Frame CurrentFrame();

// BIOS video: set a mode (3 or 13h). Clears the mode's memory, loads the
// default DAC, puts the cursor home. Other modes are not supported and leave
// the mode byte unchanged.
void SetVideoMode(uint8_t mode);
void SetCursor(uint8_t column, uint8_t row);
// Writes text at the cursor as the BIOS teletype does, scrolling the page.
void WriteTeletype(std::string_view text);
void LoadDefaultDac(uint8_t mode);

// VGA DAC ports.
void DacSetWriteIndex(uint8_t index);  // out 3C8h
void DacWrite(uint8_t value);          // out 3C9h (6 bits kept)
// count writes to 3C9h in a row, as many DacWrite calls would make them.
void DacWrite(const uint8_t* values, uint32_t count);

// Text memory writes that fall outside the 32 KB are dropped.
void TextPoke(uint32_t offset, uint8_t value);
uint8_t TextPeek(uint32_t offset);

// BIOS keyboard buffer (interrupt 16h, services 10h and 11h).
bool KeyAvailable();
uint16_t ReadKey();  // waits through the backend when empty
void PushKey(uint16_t code);
// Closing the window, Ctrl+C, SIGTERM: from now on a key is always available
// and it is Esc.
void RequestShutdown();
bool ShutdownRequested();

// The program's end. Terminate unwinds to the program's entry, which returns
// the status.
struct ProgramExit {
  int status;
};
[[noreturn]] void Terminate(int status);
// A fatal stop: shut the sound down (through the registered hook), text mode 3,
// the line on standard output and on the text screen, then Terminate(status).
[[noreturn]] void FatalStop(std::string_view line, int status);
// The run-time's error report: "Runtime error N: what", ends with status N.
[[noreturn]] void RunTimeError(int number, std::string_view what);
using ShutdownHook = void (*)();
void SetSoundShutdownHook(ShutdownHook hook);

// Standard output of the emulated program (tests may capture it).
void WriteStdout(std::string_view line);
std::string& CapturedStdout();
void SetCaptureStdout(bool capture);
// A remark of the program about its surroundings (the sound device), on
// standard error; captured with standard output, apart from it.
void WriteStderr(std::string_view line);
std::string& CapturedStderr();

}  // namespace pc
