// Palettes as the pictures store them (256 triples of 8-bit components, of
// which the display uses the top six bits) and the reduction of a truecolour
// image to a range of palette entries.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "canvas.h"

namespace content {

struct Palette {
  std::array<uint8_t, 768> bytes{};

  void Set(int index, Rgb colour);  // rounded to the display's 6 bits
  // The colour the display shows for an entry.
  Rgb Shown(int index) const;
};

// The 8-bit component stored for a colour value, rounded to six bits so that
// the stored byte shifted right by two is the display's value.
uint8_t StoredComponent(double value);

struct EntryRange {
  int first = 0, last = 255;
};

// Chooses colours for the entries of the range not marked fixed, so that
// they and the fixed ones represent the opaque pixels of the images well:
// a median cut over the pixels, then a few rounds of k-means refinement;
// an entry that no pixel chooses is moved to the colours represented worst.
void FitPalette(Palette& palette, const std::vector<const Image*>& images, EntryRange range,
                const std::vector<int>& fixed);

// Indices of the image's pixels within the range, by error diffusion with
// the given strength (0 = nearest colour, 1 = full Floyd-Steinberg).
// Transparent pixels get the index `transparent` and take no error. The
// error handed on is at most `errorLimit` per component: a colour far from
// every entry then leaves no specks of distant colours around it.
std::vector<uint8_t> MapToPalette(const Image& image, const Palette& palette, EntryRange range,
                                  double diffusion, uint8_t transparent = 0,
                                  double errorLimit = 255);

// The nearest entry of the range to a colour.
int NearestEntry(const Palette& palette, EntryRange range, Rgb colour);

}  // namespace content
