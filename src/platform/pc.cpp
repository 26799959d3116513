/*
 * Holds the state of the emulated PC and the services that work on it: video modes, palette, text
 * screen, keyboard buffer and program end. The show changes the machine record through these
 * calls; at each retrace the backend calls CompleteRetrace, which passes a view of that record to
 * the listeners. Waiting for a key goes through the backend, which in turn fills the buffer with
 * PushKey. The key buffer has a lock and the shutdown flag is atomic, while the machine record and
 * the listener list have no lock of their own.
 */
#include "platform/pc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace pc {
namespace {

struct Listener {
  RetraceListener function;
  void* context;
  int order;
};

struct KeyBuffer {
  std::mutex lock;
  std::deque<uint16_t> codes;
};

Machine machine;
KeyBuffer keys;
std::atomic<bool> shutdownRequested{false};
Backend* backend = nullptr;
std::vector<Listener> listeners;
ShutdownHook soundShutdown = nullptr;
bool captureStdout = false;
std::string capturedStdout;
std::string capturedStderr;

// The BIOS keyboard buffer holds 15 keys; a key pressed into a full buffer is lost.
constexpr size_t kKeyBufferCapacity = 15;

// The 16 colours of the text modes, by the bits of the EGA's rgbRGB index.
void LoadEgaColours(std::array<uint8_t, 768>& dac, int first, int count) {
  for (int i = 0; i < count; ++i) {
    const int index = first + i;
    const int bits = i;
    // Bits 0 to 2 add 42 to blue, green and red, bits 3 to 5 add 21 in the same order. Index 20
    // (binary 010100) gives red 42, green 21, blue 0: brown.
    dac[index * 3 + 0] = static_cast<uint8_t>(42 * ((bits >> 2) & 1) + 21 * ((bits >> 5) & 1));
    dac[index * 3 + 1] = static_cast<uint8_t>(42 * ((bits >> 1) & 1) + 21 * ((bits >> 4) & 1));
    dac[index * 3 + 2] = static_cast<uint8_t>(42 * (bits & 1) + 21 * ((bits >> 3) & 1));
  }
}

void SetEntry(std::array<uint8_t, 768>& dac, int index, int r, int g, int b) {
  dac[index * 3 + 0] = static_cast<uint8_t>(r);
  dac[index * 3 + 1] = static_cast<uint8_t>(g);
  dac[index * 3 + 2] = static_cast<uint8_t>(b);
}

// The VGA's default 256-colour palette: the 16 text colours, 16 greys, then
// nine 24-step hue circles (three intensities, three saturations), 8 black.
void LoadMode13Colours(std::array<uint8_t, 768>& dac) {
  // Colour 6 takes index 20, brown, where index 6 would give (42, 42, 0); the bright colours 8 to
  // 15 take 56 to 63, which have all three 21-steps set.
  static constexpr int kEgaIndex[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::array<uint8_t, 768> ega{};
  LoadEgaColours(ega, 0, 64);
  for (int i = 0; i < 16; ++i) {
    SetEntry(dac, i, ega[kEgaIndex[i] * 3], ega[kEgaIndex[i] * 3 + 1], ega[kEgaIndex[i] * 3 + 2]);
  }
  static constexpr int kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) SetEntry(dac, 16 + i, kGreys[i], kGreys[i], kGreys[i]);
  static constexpr int kHigh[3] = {63, 28, 16};
  static constexpr int kLows[3][3] = {{0, 31, 45}, {0, 14, 20}, {0, 8, 11}};
  // Hue circle as (r, g, b) steps on a 0..4 scale from the low to the high value.
  static constexpr int kCircle[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  int index = 32;
  for (int intensity = 0; intensity < 3; ++intensity) {
    for (int saturation = 0; saturation < 3; ++saturation) {
      const int high = kHigh[intensity];
      const int low = kLows[intensity][saturation];
      for (const auto& step : kCircle) {
        // Integer division rounds down: from 0 to 63 the steps are 0, 15, 31, 47, 63. The nine
        // circles of 24 fill entries 32 to 247.
        auto level = [&](int s) { return low + (high - low) * s / 4; };
        SetEntry(dac, index++, level(step[0]), level(step[1]), level(step[2]));
      }
    }
  }
  for (; index < 256; ++index) SetEntry(dac, index, 0, 0, 0);
}

// Blanks all 32 KB, not just the page shown. A cell is a character byte followed by its attribute,
// here light grey on black.
void ClearTextPage() {
  for (uint32_t i = 0; i < kTextMemorySize; i += 2) {
    machine.textMemory[i] = ' ';
    machine.textMemory[i + 1] = 0x07;
  }
}

void ScrollTextUp() {
  constexpr uint32_t kRow = 160;
  // The ranges overlap; copying forward is right because the destination lies before the source.
  // One row is 80 cells of 2 bytes.
  std::copy(machine.textMemory.begin() + kRow, machine.textMemory.begin() + kTextPageSize,
            machine.textMemory.begin());
  for (uint32_t i = kTextPageSize - kRow; i < kTextPageSize; i += 2) {
    machine.textMemory[i] = ' ';
    machine.textMemory[i + 1] = 0x07;
  }
}

}  // namespace

Machine& M() { return machine; }

void ResetMachine() {
  // This leaves the text memory and the DAC all zero, so the two calls after it must follow to
  // give a blank page and the text colours.
  machine = Machine{};
  ClearTextPage();
  LoadDefaultDac(kModeText);
  {
    std::lock_guard<std::mutex> guard(keys.lock);
    keys.codes.clear();
  }
  shutdownRequested = false;
  listeners.clear();
  // The hook is dropped without being called. The capture switch, like the backend, keeps its
  // setting.
  soundShutdown = nullptr;
  capturedStdout.clear();
  capturedStderr.clear();
}

void SetBackend(Backend* b) { backend = b; }
Backend* CurrentBackend() { return backend; }
BackendOffers CurrentOffers() { return backend != nullptr ? backend->Offers() : BackendOffers{}; }

uint64_t SteadyMicros() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

uint64_t Backend::ClockMicros() { return SteadyMicros(); }

uint64_t ClockMicros() { return backend != nullptr ? backend->ClockMicros() : SteadyMicros(); }

void AddRetraceListener(RetraceListener listener, void* context, int order) {
  // Inserting before the first greater order keeps the list sorted, so CompleteRetrace can simply
  // walk it.
  auto at = std::find_if(listeners.begin(), listeners.end(),
                         [order](const Listener& l) { return l.order > order; });
  listeners.insert(at, {listener, context, order});
}

void RemoveRetraceListener(RetraceListener listener, void* context) {
  // Function and context must both match; if the pair was added several times, every entry goes,
  // whatever its order.
  std::erase_if(listeners,
                [&](const Listener& l) { return l.function == listener && l.context == context; });
}

// The frame points into m and copies no memory: m must outlive it, and later changes to m show
// through it.
Frame FrameOf(const Machine& m) {
  Frame frame;
  frame.retrace = m.retrace;
  frame.mode = m.videoMode;
  frame.videoMemory = m.videoMemory.data();
  frame.textMemory = m.textMemory.data();
  frame.dac = m.dac.data();
  frame.cursorColumn = m.cursorColumn;
  frame.cursorRow = m.cursorRow;
  return frame;
}

Frame CurrentFrame() { return FrameOf(machine); }

void CompleteRetrace() {
  // Counted before the frame is taken, so the first frame after a reset carries retrace 1. A
  // listener must not add or remove listeners, as that would invalidate the loop's iterators.
  ++machine.retrace;
  const Frame frame = CurrentFrame();
  for (const Listener& l : listeners) l.function(frame, l.context);
}

void LoadDefaultDac(uint8_t mode) {
  machine.dac.fill(0);
  if (mode == kModeGraphics) {
    LoadMode13Colours(machine.dac);
  } else {
    LoadEgaColours(machine.dac, 0, 64);
  }
  // The write position goes back to the red of entry 0.
  machine.dacWriteIndex = 0;
  machine.dacComponent = 0;
}

void SetVideoMode(uint8_t mode) {
  if (mode != kModeText && mode != kModeGraphics) return;
  machine.videoMode = mode;
  // Just the new mode's memory is cleared, even when that mode was already set; the other mode's
  // memory keeps its contents.
  if (mode == kModeGraphics) {
    machine.videoMemory.fill(0);
  } else {
    ClearTextPage();
  }
  machine.cursorColumn = 0;
  machine.cursorRow = 0;
  LoadDefaultDac(mode);
}

void SetCursor(uint8_t column, uint8_t row) {
  machine.cursorColumn = column;
  machine.cursorRow = row;
}

void WriteTeletype(std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      machine.cursorColumn = 0;
    } else if (c == '\n') {
      machine.cursorColumn = 0;
      ++machine.cursorRow;
    } else {
      // Row 2, column 5 is cell 165, at offset 330. Just the character byte is written, so the
      // cell keeps its attribute.
      const uint32_t cell = (machine.cursorRow * 80u + machine.cursorColumn) * 2u;
      TextPoke(cell, static_cast<uint8_t>(c));
      // The wrap comes right after column 79 is written, so a full line followed by a newline
      // leaves an empty row.
      if (++machine.cursorColumn >= 80) {
        machine.cursorColumn = 0;
        ++machine.cursorRow;
      }
    }
    if (machine.cursorRow >= 25) {
      ScrollTextUp();
      machine.cursorRow = 24;
    }
  }
}

void DacSetWriteIndex(uint8_t index) {
  machine.dacWriteIndex = index;
  machine.dacComponent = 0;
}

void DacWrite(uint8_t value) {
  machine.dac[machine.dacWriteIndex * 3u + machine.dacComponent] = value & 63;
  if (++machine.dacComponent == 3) {
    machine.dacComponent = 0;
    ++machine.dacWriteIndex;  // wraps at 256
  }
}

void DacWrite(const uint8_t* values, uint32_t count) {
  // Works on the flat position in the 768 bytes and splits at their end. With index 255 and
  // component 1 it starts at 766: five values fill 766 and 767, then 0 to 2, leaving index 1,
  // component 0. The values must not overlap the DAC, because of __restrict.
  uint32_t at = machine.dacWriteIndex * 3u + machine.dacComponent;
  while (count > 0) {
    const uint32_t piece = std::min<uint32_t>(count, 768u - at);
    uint8_t* __restrict dac = machine.dac.data() + at;
    for (uint32_t i = 0; i < piece; ++i) dac[i] = values[i] & 63;
    values += piece;
    count -= piece;
    at = (at + piece) % 768u;
  }
  machine.dacWriteIndex = static_cast<uint8_t>(at / 3u);
  machine.dacComponent = static_cast<uint8_t>(at % 3u);
}

void TextPoke(uint32_t offset, uint8_t value) {
  if (offset < kTextMemorySize) machine.textMemory[offset] = value;
}

uint8_t TextPeek(uint32_t offset) {
  return offset < kTextMemorySize ? machine.textMemory[offset] : 0xFF;
}

bool KeyAvailable() {
  if (shutdownRequested) return true;
  std::lock_guard<std::mutex> guard(keys.lock);
  return !keys.codes.empty();
}

uint16_t ReadKey() {
  for (;;) {
    // Tested ahead of the buffer, so after a shutdown request keys still waiting are passed over
    // and each call gives Esc.
    if (shutdownRequested) return kKeyEsc;
    {
      std::lock_guard<std::mutex> guard(keys.lock);
      if (!keys.codes.empty()) {
        const uint16_t code = keys.codes.front();
        keys.codes.pop_front();
        return code;
      }
    }
    if (backend == nullptr) Terminate(1);
    // The lock must be released by now: the backend may deliver keys through PushKey on this same
    // thread, which takes it again. The loop allows WaitForKey to return before a key has come.
    backend->WaitForKey();
  }
}

void PushKey(uint16_t code) {
  std::lock_guard<std::mutex> guard(keys.lock);
  if (keys.codes.size() < kKeyBufferCapacity) keys.codes.push_back(code);
}

void RequestShutdown() { shutdownRequested = true; }
bool ShutdownRequested() { return shutdownRequested; }

void Terminate(int status) { throw ProgramExit{status}; }

void SetSoundShutdownHook(ShutdownHook hook) { soundShutdown = hook; }

void FatalStop(std::string_view line, int status) {
  if (soundShutdown != nullptr) {
    ShutdownHook hook = soundShutdown;
    // Cleared before the call, so a fatal stop inside the hook does not run it a second time.
    soundShutdown = nullptr;
    hook();
  }
  // Must come before WriteTeletype, since setting the mode blanks the page and homes the cursor.
  SetVideoMode(kModeText);
  WriteStdout(line);
  WriteTeletype(line);
  WriteTeletype("\r\n");
  if (backend != nullptr) backend->HoldMessage();
  Terminate(status);
}

void RunTimeError(int number, std::string_view what) {
  FatalStop("Runtime error " + std::to_string(number) + ": " + std::string(what), number);
}

void WriteStdout(std::string_view line) {
  if (captureStdout) {
    capturedStdout.append(line);
    capturedStdout.push_back('\n');
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string& CapturedStdout() { return capturedStdout; }

void WriteStderr(std::string_view line) {
  // The one capture switch governs both streams, but each has its own buffer.
  if (captureStdout) {
    capturedStderr.append(line);
    capturedStderr.push_back('\n');
    return;
  }
  // One write, so that a reader never sees the line without its end.
  std::string whole(line);
  whole.push_back('\n');
  std::fwrite(whole.data(), 1, whole.size(), stderr);
}

std::string& CapturedStderr() { return capturedStderr; }
void SetCaptureStdout(bool capture) { captureStdout = capture; }

}  // namespace pc
