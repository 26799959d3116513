// NY-DATE.BMP: the frame of the date counter, a brushed metal plate with
// three windows onto the drums (day, month, year) and dots between them.
// Colours 0-31 of the counter's cool white ramp; the windows at x 89-128,
// 138-177 and 188-232, rows 84-118, are painted over by the drums.
#include <algorithm>
#include <cmath>

#include "date_ramp.h"
#include "entries.h"
#include "lettering.h"
#include "noise.h"
#include "shapes.h"

namespace content {
namespace {

constexpr int Width = 320, Height = 200;

struct Window {
  double x0, x1;
  const char* label;
};
constexpr Window Windows[] = {{89, 129, "DAY"}, {138, 178, "MONTH"}, {188, 233, "YEAR"}};
constexpr double WindowTop = 84, WindowBottom = 119;

Shape RoundedRect(double x0, double y0, double x1, double y1, double r) {
  return Union({Rect(x0 + r, y0, x1 - r, y1), Rect(x0, y0 + r, x1, y1 - r),
                Circle({x0 + r, y0 + r}, r), Circle({x1 - r, y0 + r}, r),
                Circle({x0 + r, y1 - r}, r), Circle({x1 - r, y1 - r}, r)});
}

void Background(Image& img) {
  FillAll(img, [](double x, double y) {
    double d = std::hypot((x - 160) / 200, (y - 100) / 140);
    double speckle = Hash01(static_cast<int>(x), static_cast<int>(y), 501) > 0.995 ? 6 : 0;
    return DateTone(std::clamp(5.5 - 5 * d, 0.3, 6.0) + speckle);
  });
}

void Plate(Image& img) {
  // Drop shadow, bevelled rim, brushed face.
  Fill(img, RoundedRect(66, 62, 260, 146, 10), DateTone(0.5), 0.8);
  Fill(img, RoundedRect(60, 56, 256, 140, 10), DateTone(24));
  Fill(img, RoundedRect(62, 58, 256, 140, 9), DateTone(8));
  Fill(img, RoundedRect(63, 59, 254, 138, 8), [](double x, double y) {
    double brush = Fractal(x / 40, y * 1.5, 502, 3);
    return DateTone(13 + 8 * (1 - (y - 59) / 80) + 3 * (brush - 0.5));
  });
  // Screws in the corners.
  for (double x : {72.0, 245.0}) {
    for (double y : {68.0, 128.0}) {
      Fill(img, Circle({x, y}, 3.5), DateTone(6));
      Fill(img, Circle({x - 0.5, y - 0.5}, 2.6), DateTone(22));
      Fill(img, Capsule({x - 2, y + 1.5}, {x + 1.5, y - 2}, 0.5), DateTone(7));
    }
  }
}

void Windows3(Image& img) {
  for (const Window& w : Windows) {
    // A recess around each window: dark above and left, lit below and right.
    Fill(img, Rect(w.x0 - 3, WindowTop - 3, w.x1 + 3, WindowBottom + 3), DateTone(27));
    Fill(img, Rect(w.x0 - 3, WindowTop - 3, w.x1 + 2, WindowBottom + 2), DateTone(3));
    Fill(img, Rect(w.x0, WindowTop, w.x1, WindowBottom), DateTone(0));
    Lettering label{6, 0.12, 0.25};
    Fill(img, CentredText(w.label, (w.x0 + w.x1) / 2, WindowBottom + 13, label), DateTone(5));
  }
  // Separators: two dots between the windows.
  for (double x : {133.5, 183.0}) {
    Fill(img, Circle({x, WindowBottom - 6}, 2.2), DateTone(4));
    Fill(img, Circle({x - 0.4, WindowBottom - 6.4}, 1.6), DateTone(29));
  }
}

}  // namespace

std::vector<ContentEntry> MakeDateFrame() {
  Image img(Width, Height);
  Background(img);
  Fill(img, CentredText("TODAY IS", 160, 40, Lettering{13, 0.11, 0.2}), DateTone(26));
  Plate(img);
  Windows3(img);
  IndexedPicture pic;
  pic.width = Width;
  pic.height = Height;
  pic.colours = DateColours;
  pic.palette = DatePalette();
  pic.title = "date counter frame, colours 0-31";
  pic.pixels = MapToPalette(img, pic.palette, DateColours, 0.6);
  return {PictureEntry("NY-DATE.BMP", std::move(pic))};
}

}  // namespace content
