// The authors' credits of the snow landscape's opening: one line at a time,
// fading in letter by letter from the left and out the same way.
#pragma once

#include <array>
#include <cstdint>

namespace parts::credit_lines {

// A zero-terminated text and the top-left pixel of its first letter.
struct Credit {
  const char* text;
  int16_t x;
  int16_t y;
};

inline constexpr uint8_t kCreditCount = 14;
// The last record is the empty one shown once the table is exhausted.
extern const std::array<Credit, kCreditCount> CreditTable;

// Brightness of the first letter of the line, and what is added to it after
// every drawn line. They carry over from one run of the landscape to the next.
extern int16_t CreditLevel;
extern int16_t CreditStep;
void ResetCreditState();

// Draws the line into WorkScreen in colours 0-31, letter by letter darker or
// brighter by twice the step, then advances CreditLevel by CreditStep.
void DrawCreditLine(const Credit& credit);

}  // namespace parts::credit_lines
