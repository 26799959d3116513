// NY-SNOW3.BMP: the panorama of the snow landscape, a winter night all
// around the viewer (640 x 70, its right edge joining its left edge), and
// the palette of that part:
//   0-31     a cool ramp black -> white: sky, flakes, credit letters; 24 is
//            the ground's snow, moonlit grey-blue, and 25-31 climb steeply
//            to the white of 31, a flake, so that flakes stand out on it
//   32-63    green light ramp (its levels 10-13, entries 42-45, paint the tree)
//   64-95    red light ramp     96-127 gold light ramp    128-159 blue light ramp
//   160-255  the panorama's own colours, each bank of 32 from dark to
//            light: the lights' glow over a pixel takes (colour and 31) as
//            the brightness beneath it
// The sky above the panorama is colour 0 and the ground below colour 24, so
// the top rows fade to black and the bottom rows end in that snow.
#include <algorithm>
#include <cmath>

#include "entries.h"
#include "noise.h"
#include "shapes.h"

namespace content {
namespace {

constexpr int Width = 640;
constexpr int Height = 70;
constexpr EntryRange OwnColours{160, 255};
constexpr int GroundEntry = 24;
constexpr uint8_t GroundSnow = 160;  // the ground's colour among the panorama's own

// Even steps up to the ground's snow, then seven steep ones to white.
Rgb GreyRamp(int i) {
  constexpr double Ground = 170, White = 250;
  if (i <= GroundEntry) {
    double v = Ground * i / GroundEntry;
    return {v * 0.84, v * 0.91, v};
  }
  double t = static_cast<double>(i - GroundEntry) / (31 - GroundEntry);
  double v = Ground + (White - Ground) * t;
  return {v * (0.84 + 0.14 * t), v * (0.91 + 0.08 * t), v};
}

// A light ramp from black to the full colour, whitening a little at the top.
Rgb LightRamp(Rgb full, int level) {
  if (level <= 27) return Scale(full, level / 27.0);
  return Mix(full, Hex(0xFFFFFF), (level - 27) / 6.0);
}

void BuildFixedPalette(Palette& p) {
  const Rgb lights[4] = {Hex(0x30F060), Hex(0xFF3828), Hex(0xFFC030), Hex(0x4090FF)};
  for (int i = 0; i < 32; ++i) {
    p.Set(i, GreyRamp(i));
    for (int bank = 0; bank < 4; ++bank) p.Set(32 + 32 * bank + i, LightRamp(lights[bank], i));
  }
}

// Periodic fractal noise over the panorama's width.
double Around(double x, double cell, uint32_t seed, int octaves, double y = 0) {
  int period = static_cast<int>(Width / cell);
  return Fractal(x / cell, y, seed, octaves, period);
}

// Ridge lines: the row at which each layer begins, per column.
double FarRidge(double x) {
  double n = Around(x, 80, 11, 4);
  double sharp = 1 - std::fabs(2 * Around(x, 53.333333333333336, 12, 4) - 1);
  return 40 - 28 * n - 18 * sharp * sharp * n;
}
double NearRidge(double x) {
  double sharp = 1 - std::fabs(2 * Around(x, 64, 22, 3) - 1);
  return 46 - 14 * std::pow(Around(x, 80, 21, 4), 1.4) - 6 * sharp;
}
double HillRidge(double x) { return 50 - 8 * Around(x, 128, 31, 3); }
double FieldRidge(double x) { return 57 - 3 * Around(x, 160, 41, 2); }

Rgb Sky(double y) {
  double t = std::clamp(y / 40.0, 0.0, 1.0);
  return Mix(Hex(0x000000), Hex(0x0C1230), t * t);
}

// The relief of a mountain face: gullies running down from the ridge.
double Relief(double x, double y, double top, uint32_t seed) {
  double depth = y - top;
  return Around(x + depth * 0.7, 10, seed, 4, depth / 7) * 0.6 +
         Around(x - depth * 0.7, 10, seed + 5, 4, depth / 7) * 0.4;
}

// A mountain layer lit by the moon from the upper left: snow on the gentle
// and high parts, rock where the face is steep, haze with distance.
Rgb Mountain(double x, double y, double (*ridge)(double), double haze, uint32_t seed) {
  double top = ridge(x);
  double slope = ridge(x + 2) - ridge(x - 2);
  double e = Relief(x, y, top, seed);
  double dx = Relief(x + 1, y, ridge(x + 1), seed) - Relief(x - 1, y, ridge(x - 1), seed);
  double light = std::clamp(0.55 - slope * 0.12 - dx * 4.0, 0.0, 1.0);
  double depth = y - top;
  double snow = std::clamp(1.3 - depth / 18.0 - std::fabs(dx) * 6 + (e - 0.5), 0.0, 1.0);
  Rgb snowColour = Mix(Hex(0x222C58), Hex(0xB0BEE8), light);
  Rgb rock = Mix(Hex(0x0A0C1A), Hex(0x2A3050), light);
  Rgb c = Mix(rock, snowColour, snow);
  return Mix(c, Hex(0x121A3A), haze);
}

Rgb Hill(double x, double y) {
  double top = HillRidge(x);
  double shade = Around(x, 16, 51, 3, y / 5);
  double t = std::clamp((y - top) / 10.0, 0.0, 1.0);
  return Mix(Mix(Hex(0x6A7AAA), Hex(0x8C9AC4), shade), Hex(0x5A6898), t * 0.6);
}

Rgb Field(double x, double y, Rgb ground) {
  double top = FieldRidge(x);
  double t = std::clamp((y - top) / (Height - 3 - top), 0.0, 1.0);
  double drift = (Around(x, 20, 61, 3, y / 3) - 0.5) * (1 - t) * 0.35;
  Rgb near = Mix(Hex(0x8E9CC0), ground, t);
  return Scale(near, 1 + drift);
}

void PaintLayer(Image& img, double (*ridge)(double), const Paint& paint) {
  Shape below{{0, 0, Width, Height}, [ridge](double x, double y) { return y >= ridge(x); }};
  Fill(img, below, paint);
}

// A snowy fir: three tiers of dark needles, snow on their upper edges.
void Fir(Image& img, double x, double base, double height) {
  const Rgb needles = Hex(0x0A1A20), snow = Hex(0x7E8CB8);
  double w = height * 0.42;
  for (int tier = 0; tier < 3; ++tier) {
    double top = base - height + tier * height * 0.28;
    double bottom = top + height * 0.46;
    double half = w * (0.55 + 0.25 * tier);
    Fill(img, Wrapped(Polygon({{x, top}, {x + half, bottom}, {x - half, bottom}}), Width), needles);
    Fill(img,
         Wrapped(Polygon({{x, top},
                          {x + half * 0.5, top + (bottom - top) * 0.45},
                          {x - half * 0.9, bottom - 0.4},
                          {x - half * 0.3, bottom - 0.8}}),
                 Width),
         snow, 0.75);
  }
  Fill(img, Wrapped(Rect(x - 0.5, base - 1, x + 0.5, base), Width), Hex(0x141014));
}

void Forests(Image& img) {
  Dice dice(7);
  for (int i = 0; i < 420; ++i) {
    double x = dice.Uniform(0, Width);
    // Forests grow in patches; open slopes stay bare.
    if (Around(x, 40, 71, 2) < 0.45) continue;
    bool nearRow = dice.Below(3) == 0;
    double base = nearRow ? FieldRidge(x) + 1.5 : HillRidge(x) + dice.Uniform(0.5, 3.5);
    double height = nearRow ? dice.Uniform(9, 17) : dice.Uniform(4, 10);
    Fir(img, x, base, height);
  }
}

// A far-away cabin with a snowy roof and a lit window.
void Cabin(Image& img, double x, double base) {
  Fill(img, Wrapped(Rect(x - 3, base - 3, x + 3, base), Width), Hex(0x1A1420));
  Fill(img, Wrapped(Polygon({{x - 4.5, base - 2.5}, {x, base - 6}, {x + 4.5, base - 2.5}}), Width),
       Hex(0xA8B4DC));
  Glow(img, {x, base - 2}, 7, Hex(0xFFA030), 0.5);
  Fill(img, Wrapped(Rect(x - 2, base - 2.5, x - 0.5, base - 1), Width), Hex(0xFFD878));
  Fill(img, Wrapped(Rect(x + 0.5, base - 2.5, x + 2, base - 1), Width), Hex(0xFFD878));
}

Image PaintPanorama() {
  Image img(Width, Height);
  Rgb ground = GreyRamp(GroundEntry);
  FillAll(img, [](double, double y) { return Sky(y); });
  PaintLayer(img, FarRidge, [](double x, double y) { return Mountain(x, y, FarRidge, 0.4, 81); });
  PaintLayer(img, NearRidge,
             [](double x, double y) { return Mountain(x, y, NearRidge, 0.05, 91); });
  PaintLayer(img, HillRidge, Hill);
  for (double x : {70.0, 205.0, 330.0, 452.0, 575.0}) Cabin(img, x, HillRidge(x) + 2);
  PaintLayer(img, FieldRidge, [ground](double x, double y) { return Field(x, y, ground); });
  Forests(img);
  // The last rows are exactly the ground's snow.
  for (int y = Height - 3; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) img.At(x, y) = ground;
  }
  return img;
}

// Brightness as the eye weighs the stored components.
double Luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// Reorders the panorama's colours so that each bank of 32 runs from dark to
// light: all of them sorted by brightness and dealt out to the three banks
// in turn, so that one level means about the same brightness in every bank.
void SortBanks(IndexedPicture& pic) {
  const int first = OwnColours.first, count = OwnColours.last - OwnColours.first + 1;
  std::vector<int> order(count);
  for (int k = 0; k < count; ++k) order[k] = first + k;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return Luma(pic.palette.Shown(a)) < Luma(pic.palette.Shown(b));
  });
  const int banks = count / 32;
  std::vector<uint8_t> to(256);
  Palette sorted = pic.palette;
  for (int rank = 0; rank < count; ++rank) {
    int entry = first + (rank % banks) * 32 + rank / banks;
    to[order[rank]] = static_cast<uint8_t>(entry);
    for (int k = 0; k < 3; ++k)
      sorted.bytes[entry * 3 + k] = pic.palette.bytes[order[rank] * 3 + k];
  }
  pic.palette = sorted;
  for (uint8_t& p : pic.pixels) p = to[p];
}

}  // namespace

std::vector<ContentEntry> MakeSnowPanorama() {
  IndexedPicture pic;
  pic.width = Width;
  pic.height = Height;
  pic.colours = OwnColours;
  pic.title = "winter night panorama, 640 x 70, seamless";
  BuildFixedPalette(pic.palette);
  // Two fixed colours of the panorama's own range: the ground's snow and black.
  pic.palette.Set(GroundSnow, GreyRamp(GroundEntry));
  pic.palette.Set(161, {});
  Image img = PaintPanorama();
  FitPalette(pic.palette, {&img}, OwnColours, {GroundSnow, 161});
  pic.pixels = MapToPalette(img, pic.palette, OwnColours, 0.8);
  // The last rows meet the ground exactly, whatever error the rows above
  // handed down.
  std::fill(pic.pixels.end() - 3 * Width, pic.pixels.end(), GroundSnow);
  SortBanks(pic);
  return {PictureEntry("NY-SNOW3.BMP", std::move(pic))};
}

}  // namespace content
