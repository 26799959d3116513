// Mode 13h graphics: the two frame pages, palette loading, the drawing
// primitives, the retrace wait and the key poll.
#pragma once

#include <array>
#include <cstdint>

#include "platform/key_codes.h"

namespace display {

// A 65536-byte page addressed by a 16-bit offset: every offset wraps at
// 65536, so nothing can reach outside the page. Offsets 0-63999 are the
// 320 x 200 screen at y * 320 + x.
struct Page {
  std::array<uint8_t, 65536> bytes;

  uint8_t& operator[](uint16_t offset) { return bytes[offset]; }
  const uint8_t& operator[](uint16_t offset) const { return bytes[offset]; }
  uint8_t* data() { return bytes.data(); }
  const uint8_t* data() const { return bytes.data(); }
};

inline constexpr uint16_t ScreenWidth = 320;
inline constexpr uint16_t ScreenHeight = 200;
inline constexpr uint16_t ScreenBytes = 64000;
inline constexpr uint16_t EscKey = pc::kKeyEsc;

// The offset of (x, y) formed in 16 bits.
inline uint16_t PixelOffset(int32_t x, int32_t y) {
  return static_cast<uint16_t>(static_cast<uint16_t>(y) * 320u + static_cast<uint16_t>(x));
}

// Unset until the first successful EnterGraphicsMode.
extern Page* WorkScreen;
extern Page* ShadowScreen;

bool EnterGraphicsMode();
void LeaveGraphicsMode();
void CreateFramePages();
// Frees the pages; only for tests and the end of the program.
void ReleaseFramePages();

void SetPalette(const uint8_t* palette);        // 768 bytes, 8-bit components
void SetPaletteDirect(const uint8_t* palette);  // 768 bytes, 6-bit DAC values

void BlitBlock(const uint8_t* source, int16_t x, int16_t y, uint16_t width, uint16_t height);
void FillSpan(int16_t x, int16_t y, uint16_t length, uint8_t colour);
void FillColumn(int16_t x, int16_t y, uint16_t length, uint8_t colour);
void PutPixel(int16_t x, int16_t y, uint8_t colour);
uint8_t GetPixel(int16_t x, int16_t y);
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void DrawThickLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t size);

// A DrawThickLine call's arguments.
struct ThickLine {
  int16_t x1, y1, x2, y2;
  uint8_t colour;
  int16_t size;
};
// The lines one after another, as as many DrawThickLine calls draw them.
void DrawThickLines(const ThickLine* lines, uint32_t count);
// The same without the SSE2 steps, for the platforms without them and the
// tests.
void DrawThickLinesPortable(const ThickLine* lines, uint32_t count);

void FlipChanged();
void ClearWorkScreen();
void ClearShadowScreen();
void FadeWorkScreen(uint16_t amount);

void WaitRetrace();
bool KeyAvailable();
uint16_t ReadKeyCode();

}  // namespace display
