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
constexpr int CaptionHeight = 22;
const Rgb Background = Hex(0x1C2026);
const Rgb CaptionColour = Hex(0xC8D0DA);

struct Placed {
  const ContentEntry* entry;
  int x, y, scale;
};

// Narrow pictures (the date strips) are shown twice as large.
int ScaleFor(const IndexedPicture& p) { return p.width <= 64 ? 2 : 1; }

std::vector<Placed> Layout(const std::vector<ContentEntry>& entries, int& height) {
  std::vector<Placed> placed;
  int x = Margin, y = Margin, rowHeight = 0;
  for (const ContentEntry& e : entries) {
    if (!e.preview) continue;
    int s = ScaleFor(*e.preview);
    int w = e.preview->width * s, h = e.preview->height * s + CaptionHeight;
    if (x + w + Margin > SheetWidth) x = Margin, y += rowHeight + Margin, rowHeight = 0;
    placed.push_back({&e, x, y, s});
    x += w + Margin;
    rowHeight = std::max(rowHeight, h);
  }
  height = y + rowHeight + Margin;
  return placed;
}

void Draw(Image& sheet, const Placed& p) {
  const IndexedPicture& pic = *p.entry->preview;
  for (int y = 0; y < pic.height * p.scale; ++y) {
    for (int x = 0; x < pic.width * p.scale; ++x) {
      uint8_t index = pic.pixels[static_cast<size_t>(y / p.scale) * pic.width + x / p.scale];
      sheet.At(p.x + x, p.y + y) = pic.palette.Shown(index);
    }
  }
  std::string caption = p.entry->name;
  Lettering small{8, 0.09, 0.22};
  double baseline = p.y + pic.height * p.scale + 13;
  Fill(sheet, TextShape(caption, {p.x + 1.0, baseline}, small), CaptionColour);
  std::string size = std::to_string(p.entry->bytes.size());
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
    for (double v : {c.r, c.g, c.b})
      rgb.push_back(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
  }
  return WriteRgbPng(path, sheet.width, sheet.height, rgb);
}

}  // namespace content
