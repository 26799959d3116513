// NY-HB.RAW: "HAPPY NEW YEAR" in heavy letters whose ink the plasma fills.
#include "entries.h"
#include "lettering.h"
#include "shapes.h"

namespace content {

std::vector<ContentEntry> MakeGreetingBitmap() {
  Mask mask(BitmapWidth, BitmapHeight);
  Lettering heavy{46, 0.17, 0.05};
  Ink(mask, CentredText("HAPPY", 160, 62, heavy));
  Ink(mask, CentredText("NEW", 160, 125, heavy));
  Ink(mask, CentredText("YEAR", 160, 188, heavy));
  return {BitmapEntry("NY-HB.RAW", mask)};
}

}  // namespace content
