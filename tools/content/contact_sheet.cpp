/*
 * Lays the previews out in rows, paints them on one canvas and writes that as a PNG. Layout runs
 * first because it yields the sheet's height, which the canvas needs before Draw can put each
 * picture and its two caption lines in place. The placed items point into the caller's entries,
 * which must stay unchanged until drawing is done.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lettering.h"
#include "png_file.h"
#include "shapes.h"

namespace content {
namespace {

constexpr int SheetWidth = 1024;
constexpr int Margin = 16;
// Room for both caption lines: Draw sets their baselines 13 and 13 + 9 = 22 pixels below the
// picture.
constexpr int CaptionHeight = 22;
const Rgb Background = Hex(0x1C2026);
const Rgb CaptionColour = Hex(0xC8D0DA);

const Lettering CaptionStyle{8, 0.09, 0.22};

// The order of the sheet: the panorama and the drums share the first row.
constexpr const char* SheetOrder[] = {"NY-SNOW3.BMP", "NY-DAY.BMP",  "NY-MONTH.BMP", "NY-YEAR.BMP",
                                      "NY-INT1.RAW",  "NY-INT2.RAW", "NY-INT3.RAW",  "HAUZE.BMP",
                                      "NY-DATE.BMP",  "NY-HB.RAW",   "TRX1.BMP",     "TRX2.BMP",
                                      "NY-HLOP.SMP"};

// How a picture appears on the sheet: narrow ones (the drums) twice as
// large; the panorama between its black sky and its snowy ground, as the
// screen shows it (rows 70-139).
IndexedPicture SheetView(const IndexedPicture& p, int& scale) {
  scale = p.width <= 64 ? 2 : 1;
  // The panorama is recognised by its height of 70 alone, so another picture that high would be
  // framed in the same way.
  if (p.height != 70) return p;
  IndexedPicture screen = p;
  screen.height = 200;
  screen.pixels.assign(static_cast<size_t>(p.width) * 200, 0);
  std::copy(p.pixels.begin(), p.pixels.end(), screen.pixels.begin() + 70 * p.width);
  // Rows 0-69 keep index 0 from the assign and rows 140-199 get index 24, both shown through the
  // picture's own palette.
  std::fill(screen.pixels.begin() + 140 * p.width, screen.pixels.end(), 24);
  return screen;
}

struct Placed {
  const ContentEntry* entry;
  IndexedPicture view;
  int x, y, scale;
};

std::vector<Placed> Layout(const std::vector<ContentEntry>& entries, int& height) {
  std::vector<Placed> placed;
  int x = Margin, y = Margin, rowHeight = 0;
  for (const char* name : SheetOrder) {
    auto e = std::find_if(entries.begin(), entries.end(),
                          [name](const ContentEntry& c) { return c.name == name; });
    // A name without an entry or a preview is skipped and leaves no gap.
    if (e == entries.end() || !e->preview) continue;
    int s = 1;
    IndexedPicture view = SheetView(*e->preview, s);
    // The wider of picture and name counts, so neighbouring names don't collide; the 4 covers the
    // caption's indent and the fraction lost in the cast.
    int w = std::max(view.width * s, static_cast<int>(TextWidth(e->name, CaptionStyle)) + 4);
    int h = view.height * s + CaptionHeight;
    // Three items 320 wide just fit: the third starts at 688, and 688 + 320 + 16 = 1024 is not
    // above the limit. The old row's height must be added to y before it is reset.
    if (x + w + Margin > SheetWidth) x = Margin, y += rowHeight + Margin, rowHeight = 0;
    placed.push_back({&*e, std::move(view), x, y, s});
    x += w + Margin;
    rowHeight = std::max(rowHeight, h);
  }
  height = y + rowHeight + Margin;
  return placed;
}

void Draw(Image& sheet, const Placed& p) {
  const IndexedPicture& pic = p.view;
  for (int y = 0; y < pic.height * p.scale; ++y) {
    for (int x = 0; x < pic.width * p.scale; ++x) {
      // The integer divisions repeat each source pixel scale times in both directions, which keeps
      // enlarged pixels sharp.
      uint8_t index = pic.pixels[static_cast<size_t>(y / p.scale) * pic.width + x / p.scale];
      sheet.At(p.x + x, p.y + y) = pic.palette.Shown(index);
    }
  }
  std::string caption = p.entry->name;
  const Lettering& small = CaptionStyle;
  double baseline = p.y + pic.height * p.scale + 13;
  Fill(sheet, TextShape(caption, {p.x + 1.0, baseline}, small), CaptionColour);
  std::string size = std::to_string(p.entry->bytes.size()) + " bytes";
  Lettering tiny{6, 0.09, 0.22};
  Fill(sheet, TextShape(size, {p.x + 1.0, baseline + 9}, tiny), Scale(CaptionColour, 0.7));
}

}  // namespace

bool WriteContactSheet(const std::string& path, const std::vector<ContentEntry>& entries) {
  int height = 0;
  std::vector<Placed> placed = Layout(entries, height);
  Image sheet(SheetWidth, height, Background);
  for (const Placed& p : placed) Draw(sheet, p);
  std::vector<uint8_t> rgb;
  rgb.reserve(sheet.pixels.size() * 3);
  for (const Rgb& c : sheet.pixels) {
    // Rounding and clamping come before the cast, since a value past 255 would otherwise wrap
    // round to a dark one.
    for (double v : {c.r, c.g, c.b})
      rgb.push_back(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
  }
  return WriteRgbPng(path, sheet.width, sheet.height, rgb);
}

}  // namespace content
