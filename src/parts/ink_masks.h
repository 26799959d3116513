// Each byte of a one-bit bitmap as eight mask bytes, the leftmost pixel
// (bit 7) first: FFh where the bit is ink, 00h where it is not. The pictures
// drawn over a bitmap's ink lay their colours through these masks, eight
// pixels at a time, with no branch per pixel.
#pragma once

#include <array>
#include <cstdint>

namespace parts::ink_masks {

using InkMasks = std::array<std::array<uint8_t, 8>, 256>;

inline constexpr InkMasks kInkMasks = [] {
  InkMasks masks{};
  for (uint32_t bits = 0; bits < 256; ++bits) {
    for (uint32_t k = 0; k < 8; ++k) masks[bits][k] = ((bits << k) & 0x80) != 0 ? 0xFF : 0x00;
  }
  return masks;
}();

}  // namespace parts::ink_masks
