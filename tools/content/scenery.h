// Pieces of winter scenery that several pictures share.
#pragma once

#include "canvas.h"

namespace content {

struct FirColours {
  Rgb needles, needlesLit, snow, snowShadow;
};

// A snow-laden fir standing at `base` (the foot of its trunk), tiers of
// needles from the top down, snow on every tier; the light comes from
// the side given by lightFromRight.
void DrawFir(Image& image, Vec2 base, double height, const FirColours& colours, bool lightFromRight,
             uint32_t seed);

// Stars over the rows 0 … skyBottom, fainter towards the horizon.
void DrawStars(Image& image, int count, double skyBottom, uint32_t seed);

// A full moon with a soft halo and darker seas.
void DrawMoon(Image& image, Vec2 centre, double radius);

}  // namespace content
