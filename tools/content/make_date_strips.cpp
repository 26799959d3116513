// NY-DAY.BMP, NY-MONTH.BMP, NY-YEAR.BMP: the drums of the date counter.
// Each strip is 110 rows of a drum 40 pixels wide (the year's 45): three
// numbers at rows 0-34, 37-71 and 74-108, and the edges between them that
// show while the drum turns. Day 31 -> 01 -> 02, month 12 -> 01 -> 02,
// year 97 -> 98 -> 99: the roll at midnight and the morning after.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "date_ramp.h"
#include "entries.h"
#include "lettering.h"
#include "shapes.h"

namespace content {
namespace {

constexpr int Rows = 110, CellRows = 35, Pitch = 37;

Image Drum(int width, const std::string (&numbers)[3], double digitSize) {
  Image img(width, Rows, DateTone(0.5));
  for (int cell = 0; cell < 3; ++cell) {
    int top = cell * Pitch;
    // The drum's face: brightest across its middle, as a cylinder seen head-on.
    for (int y = 0; y < CellRows; ++y) {
      double a = (y + 0.5 - CellRows / 2.0) / CellRows * std::numbers::pi * 0.8;
      double light = std::cos(a);
      for (int x = 0; x < width; ++x) img.At(x, top + y) = DateTone(1.5 + 5.5 * light * light);
    }
    Lettering digits{digitSize, 0.12, 0.06};
    double baseline = top + (CellRows + digitSize) / 2;
    Shape number = CentredText(numbers[cell], width / 2.0, baseline, digits);
    Fill(img, number, [top](double, double y) {
      double u = (y - top) / CellRows;
      return DateTone(31 - 9 * std::fabs(u - 0.45));
    });
  }
  // The edges between the numbers: a dark gap with a glint on the rim.
  for (int edge : {CellRows, CellRows + Pitch}) {
    for (int x = 0; x < width; ++x) {
      img.At(x, edge) = DateTone(9);
      img.At(x, edge + 1) = DateTone(0);
    }
  }
  for (int x = 0; x < width; ++x) img.At(x, Rows - 1) = DateTone(0);
  return img;
}

ContentEntry Strip(const std::string& name, int width, const std::string (&numbers)[3],
                   double digitSize) {
  Image img = Drum(width, numbers, digitSize);
  IndexedPicture pic;
  pic.width = width;
  pic.height = Rows;
  pic.colours = DateColours;
  pic.palette = DatePalette();
  pic.title = "date counter drum " + numbers[0] + " " + numbers[1] + " " + numbers[2];
  pic.pixels = MapToPalette(img, pic.palette, DateColours, 0.6);
  return PictureEntry(name, std::move(pic));
}

}  // namespace

std::vector<ContentEntry> MakeDateStrips() {
  const std::string days[3] = {"31", "01", "02"};
  const std::string months[3] = {"12", "01", "02"};
  const std::string years[3] = {"97", "98", "99"};
  return {Strip("NY-DAY.BMP", 40, days, 22), Strip("NY-MONTH.BMP", 40, months, 22),
          Strip("NY-YEAR.BMP", 45, years, 24)};
}

}  // namespace content
