// A date whose day, month and year roll like the drums of a mechanical
// counter: each field is a window moving down a strip of stacked pictures.
#include <cstring>

#include "display/graphics.h"
#include "parts/date_counter_internal.h"
#include "parts/part_loop.h"
#include "parts/parts.h"

namespace parts {

void DateCounterPart(int32_t endTime, uint8_t* picture, uint8_t* dayStrip, uint8_t* monthStrip,
                     uint8_t* yearStrip, uint8_t mode) {
  using namespace date_counter;
  part_loop::StartOnBlankScreen();
  uint8_t palette[768];
  BuildDatePalette(palette);
  display::SetPalette(palette);
  display::BlitBlock(picture, 0, 0, display::ScreenWidth, display::ScreenHeight);
  const DateStrips strips{dayStrip, monthStrip, yearStrip};
  FieldPositions fields = StartPositions(mode);
  uint16_t key = 0;
  for (uint32_t f = 0; part_loop::GoesOn(key, endTime); ++f) {
    // The fields roll before they are drawn, and the two retrace waits around the flip pace each
    // step of the drums.
    RollFields(fields, f, mode);
    DrawWindows(strips, fields);
    key = part_loop::ReadFrameKey();
    display::WaitRetrace();
    display::FlipChanged();
    display::WaitRetrace();
  }
}

namespace date_counter {
namespace {

// A field rolls in the frames first < f < last.
struct RollWindow {
  // Both bounds are exclusive: 10 and 48 roll in frames 11-47, which is 37 steps, exactly
  // kPictureSpacing. Each window must keep that length, or its field stops between two pictures.
  // The starts lie four frames apart, so day, month and year set off one after another.
  uint32_t first, last;
};
constexpr RollWindow kDayRoll{10, 48};
constexpr RollWindow kMonthRoll{14, 52};
constexpr RollWindow kYearRoll{18, 56};

void Roll(int16_t& position, uint32_t f, RollWindow window) {
  if (window.first < f && f < window.last) position = static_cast<int16_t>(position + 1);
}

void DrawWindow(const uint8_t* strip, int16_t position, int16_t x, uint16_t width) {
  // A strip is as wide as its window, so position * width is the start of a row. The strip must
  // reach 35 rows beyond the highest position.
  display::BlitBlock(strip + position * width, x, kWindowTop, width, kWindowRows);
}

}  // namespace

void BuildDatePalette(uint8_t* palette) {
  std::memset(palette, 0, 768);
  for (int i = 0; i < 32; ++i) {
    palette[i * 3] = static_cast<uint8_t>(7 * i);
    palette[i * 3 + 1] = static_cast<uint8_t>(8 * i);
    palette[i * 3 + 2] = static_cast<uint8_t>(8 * i);
  }
}

// Mode 0 starts at the first picture and rolls to the second. Other modes start at the second, and
// only the day rolls on, to row 74.
FieldPositions StartPositions(uint8_t mode) {
  const int16_t p = mode == 0 ? 0 : kPictureSpacing;
  return {p, p, p};
}

void RollFields(FieldPositions& fields, uint32_t f, uint8_t mode) {
  Roll(fields.day, f, kDayRoll);
  if (mode != 0) return;
  Roll(fields.month, f, kMonthRoll);
  Roll(fields.year, f, kYearRoll);
}

void DrawWindows(const DateStrips& strips, const FieldPositions& fields) {
  DrawWindow(strips.day, fields.day, 89, 40);
  DrawWindow(strips.month, fields.month, 138, 40);
  DrawWindow(strips.year, fields.year, 188, 45);
}

}  // namespace date_counter
}  // namespace parts
