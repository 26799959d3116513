// The VGA's colour text mode 3 as the display shows it: the 8 x 16 font, the
// attribute controller's sixteen palette registers and the blink rates.
#pragma once

#include <cstdint>

namespace pc {

// The shapes of all 256 codes of code page 437, sixteen bytes a character,
// top row first, bit 7 the leftmost pixel.
extern const uint8_t TextFont8x16[256 * 16];

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

// The DAC register that each of the 16 attribute colours shows in mode 3.
inline constexpr uint8_t kAttributePalette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                  56, 57, 58, 59, 60, 61, 62, 63};

// Codes C0h-DFh repeat their 8th pixel column in the 9th, so that line
// characters join; all others show the background there.
inline constexpr uint8_t kLineGraphicsFirst = 0xC0;
inline constexpr uint8_t kLineGraphicsLast = 0xDF;

// The cursor covers scan lines 13 and 14 of its cell; it is shown for 8
// retraces and hidden for 8. Characters with attribute bit 7 set blink at
// half that rate: shown 16 retraces, hidden 16. Both count from retrace 0.
inline constexpr int kCursorFirstLine = 13;
inline constexpr int kCursorLastLine = 14;
inline constexpr uint64_t kCursorBlinkRetraces = 8;
inline constexpr uint64_t kCharacterBlinkRetraces = 16;

}  // namespace pc
