// The pieces of the plasma-filled picture: the byte sine table, the palette
// and the plasma drawn over the ink of a one-bit bitmap. For the part and
// its tests: include it next to "parts/parts.h"; the names are in
// parts::plasma_picture.
#pragma once

#include <array>
#include <cstdint>

namespace parts::plasma_picture {

// (128 + 128 sin over a period of 255 entries) mod 256: the peak entries of
// 256 are stored as 0.
using ByteSine = std::array<uint8_t, 256>;

void BuildByteSine(ByteSine& s);
void BuildPlasmaPalette(uint8_t* palette);
// The tremble: jy * 320 + jx in 16 bits, both -1 ... 1, jx drawn first.
uint16_t TrembleBase();
// Writes the plasma of frame t into WorkScreen at every ink pixel, shifted by base.
void DrawPlasma(const uint8_t* bitmap, const ByteSine& s, uint32_t t, uint16_t base);

}  // namespace parts::plasma_picture
