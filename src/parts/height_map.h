// The snowman's relief that both bump-mapped snowmen light: 65536 heights
// built once at start-up, and the steps of the build for its tests. Every
// index into the map is 16-bit and wraps: the map is a ring.
#pragma once

#include <array>
#include <cstdint>

namespace parts::height_map {

// Fills the 65536-byte buffer with the snowman's relief: rough snow, the
// domes, grain and smoothing, with their Random draws in this order.
void BuildHeightMap(uint8_t* buffer);

struct Dome {
  int16_t x, y, r, h;
};

// The balls, buttons, hands, eyes, nose and mouth, in the order raised.
extern const std::array<Dome, 17> SnowmanDomes;

// Raises a half-ellipsoid of base radius r and peak h centred on (x, y),
// keeping whatever is higher already, every cell limited to 255.
void RaiseDome(uint8_t* map, int16_t x, int16_t y, int16_t r, int16_t h);
// One in-place pass of the five-point average over the ring.
void SmoothHeightMap(uint8_t* map);
// Adds Random(16) to every height in ascending order, limited to 255.
void AddGrain(uint8_t* map);

}  // namespace parts::height_map
