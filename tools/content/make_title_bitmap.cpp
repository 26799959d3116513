// NY-INT1.RAW: the title, "The Permafrost Age!", in heavy letters on three
// lines, with two small stars, bold enough to read while it is shaken.
#include "entries.h"
#include "lettering.h"
#include "shapes.h"

namespace content {

std::vector<ContentEntry> MakeTitleBitmap() {
  Mask mask(BitmapWidth, BitmapHeight);
  Lettering small{32, 0.14, 0.08};
  Lettering middle{32.5, 0.14, 0.07};
  Lettering large{50, 0.14, 0.07};
  Ink(mask, TextShape("The", {26, 52}, small));
  Ink(mask, CentredText("Permafrost", 160, 104, middle));
  double ageWidth = TextWidth("Age!", large);
  Ink(mask, TextShape("Age!", {290 - ageWidth, 166}, large));

  // A four-pointed star beside "The" and another before "Age!".
  auto star = [&](Vec2 c, double r) {
    Ink(mask, Polygon({{c.x, c.y - r},
                       {c.x + r * 0.22, c.y - r * 0.22},
                       {c.x + r, c.y},
                       {c.x + r * 0.22, c.y + r * 0.22},
                       {c.x, c.y + r},
                       {c.x - r * 0.22, c.y + r * 0.22},
                       {c.x - r, c.y},
                       {c.x - r * 0.22, c.y - r * 0.22}}));
  };
  star({170, 32}, 14);
  star({62, 146}, 18);
  return {BitmapEntry("NY-INT1.RAW", mask)};
}

}  // namespace content
