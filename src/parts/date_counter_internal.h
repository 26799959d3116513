// The pieces of the date counter, for the part and its tests: the palette,
// the three rolling windows and their strips. Include it next to
// "parts/parts.h"; the names are in parts::date_counter.
#pragma once

#include <cstdint>

namespace parts::date_counter {

inline constexpr int16_t kPictureSpacing = 37;  // strip rows from one picture to the next
inline constexpr uint16_t kWindowRows = 35;
inline constexpr int16_t kWindowTop = 84;

struct DateStrips {
  const uint8_t* day;
  const uint8_t* month;
  const uint8_t* year;
};

// The first strip row shown in each window.
struct FieldPositions {
  int16_t day, month, year;
};

void BuildDatePalette(uint8_t* palette);
FieldPositions StartPositions(uint8_t mode);
// Advances the fields that roll in frame f.
void RollFields(FieldPositions& fields, uint32_t f, uint8_t mode);
void DrawWindows(const DateStrips& strips, const FieldPositions& fields);

}  // namespace parts::date_counter
