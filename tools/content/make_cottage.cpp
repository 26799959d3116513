// HAUZE.BMP: a snow-covered cottage on a winter night, warm light in its
// windows, firs around it and the moon above. 320 x 200 in colours 0-31
// only: the part that shows it takes the first 32 palette entries and puts
// the grey ramp of its snowflakes into entries 32-63.
#include <algorithm>
#include <cmath>

#include "entries.h"
#include "noise.h"
#include "scenery.h"
#include "shapes.h"

namespace content {
namespace {

constexpr int Width = 320, Height = 200;
constexpr EntryRange OwnColours{0, 31};
const Rgb WindowLight = Hex(0xFFC860);

double Horizon(double x) { return 128 - 10 * Fractal(x / 70, 0.5, 301, 3); }
double SnowLine(double x) { return 150 - 6 * Fractal(x / 90, 1.5, 302, 2); }

const Rgb SkyTop = Hex(0x04061A), SkyLow = Hex(0x28345E);

Rgb Sky(double, double y) {
  double t = std::clamp(y / 130, 0.0, 1.0);
  return Mix(SkyTop, SkyLow, t * t);
}

const Rgb PaneCentre = Hex(0xFFE8A0), PaneEdge = Hex(0xE08830);

// Ramps given before the rest of the palette is fitted. The sky is the
// largest area and a slow gradient: a ramp of its own, in steps of two or
// three display levels, keeps it free of bands. The window panes are small
// but bright: three steps of their light keep their glow.
constexpr int SkyEntries = 8, PaneEntries = 3;

std::vector<int> FixedRamps(Palette& palette) {
  std::vector<int> fixed;
  for (int k = 0; k < SkyEntries; ++k) {
    palette.Set(k, Mix(SkyTop, SkyLow, static_cast<double>(k) / (SkyEntries - 1)));
    fixed.push_back(k);
  }
  for (int k = 0; k < PaneEntries; ++k) {
    palette.Set(SkyEntries + k,
                Mix(PaneCentre, PaneEdge, static_cast<double>(k) / (PaneEntries - 1)));
    fixed.push_back(SkyEntries + k);
  }
  return fixed;
}

void Landscape(Image& img) {
  FillAll(img, Sky);
  DrawStars(img, 140, 120, 303);
  DrawMoon(img, {262, 40}, 17);
  Shape hills{{0, 90, Width, Height}, [](double x, double y) { return y >= Horizon(x); }};
  Fill(img, hills, [](double x, double y) {
    double t = std::clamp((y - Horizon(x)) / 20, 0.0, 1.0);
    return Mix(Hex(0x8A98C8), Hex(0x46527E), t);
  });
  Shape snow{{0, 130, Width, Height}, [](double x, double y) { return y >= SnowLine(x); }};
  Fill(img, snow, [](double x, double y) {
    double t = std::clamp((y - 140) / 60, 0.0, 1.0);
    double drift = Fractal(x / 30, y / 12, 304, 3) - 0.5;
    return Scale(Mix(Hex(0x8C9ACC), Hex(0xC8D2F0), t), 1 + drift * 0.25);
  });
}

void Window(Image& img, double x0, double y0, double x1, double y1) {
  Glow(img, {(x0 + x1) / 2, (y0 + y1) / 2}, 26, Hex(0xC07020), 0.45);
  Fill(img, Rect(x0 - 2, y0 - 2, x1 + 2, y1 + 2), Hex(0x2A1A12));
  Fill(img, Rect(x0, y0, x1, y1), [=](double x, double y) {
    double d = std::hypot((x - (x0 + x1) / 2) / (x1 - x0), (y - (y0 + y1) / 2) / (y1 - y0));
    return Mix(PaneCentre, PaneEdge, std::clamp(d * 1.4, 0.0, 1.0));
  });
  // The cross of the frame and a sill of snow.
  Fill(img, Rect((x0 + x1) / 2 - 1, y0, (x0 + x1) / 2 + 1, y1), Hex(0x2A1A12));
  Fill(img, Rect(x0, (y0 + y1) / 2 - 1, x1, (y0 + y1) / 2 + 1), Hex(0x2A1A12));
  Fill(img, Polygon({{x0 - 3, y1 + 2}, {x1 + 3, y1 + 2}, {x1 + 2, y1 + 5}, {x0 - 2, y1 + 5}}),
       Hex(0xD8E0F8));
}

void Cottage(Image& img) {
  // The warm light falling on the snow in front of the windows.
  Glow(img, {128, 176}, 40, Hex(0x806030), 0.5);
  Glow(img, {196, 176}, 40, Hex(0x806030), 0.5);
  // Log walls, darker towards the ground and on the shaded left side.
  Fill(img, Rect(96, 112, 226, 168), [](double x, double y) {
    double log = std::fmod(y - 112, 7) / 7;
    double grain = Fractal(x / 9, y / 3, 305, 2);
    Rgb wood = Mix(Hex(0x3A2418), Hex(0x6A4428), 0.3 + 0.5 * grain);
    return Scale(wood, (0.7 + 0.3 * std::sin(log * 3.14159)) * (0.75 + 0.25 * (x - 96) / 130));
  });
  // Chimney with its snow cap and a wisp of smoke.
  Fill(img, Rect(186, 62, 200, 96), Hex(0x4A3A3A));
  Fill(img, Ellipse({193, 62}, 10, 4), Hex(0xE0E8FF));
  for (int i = 0; i < 16; ++i) {
    Fill(img, Circle({194.0 + i * 2.4 + std::sin(i * 0.7) * 3, 56.0 - i * 3.2}, 3.0 + i * 0.55),
         Hex(0x9098B8), 0.2 - i * 0.011);
  }
  // The roof: dark eaves under a thick layer of snow that hangs over them.
  Fill(img, Polygon({{86, 116}, {161, 66}, {236, 116}}), Hex(0x24160E));
  Fill(img,
       Polygon({{82, 114},
                {161, 60},
                {240, 114},
                {236, 121},
                {222, 118},
                {206, 121},
                {188, 117},
                {170, 121},
                {152, 118},
                {134, 121},
                {116, 117},
                {98, 121},
                {86, 120}}),
       [](double x, double y) {
         double lit = std::clamp((x - 120) / 90, 0.0, 1.0);
         return Mix(Hex(0xA6B2DC), Hex(0xF0F4FF), lit * (1 - (y - 60) / 120));
       });
  // Icicles under the eaves.
  for (int i = 0; i < 16; ++i) {
    double x = 92 + i * 9.4, len = 3 + (i * 7 % 5);
    Fill(img, Polygon({{x - 1.2, 120}, {x + 1.2, 120}, {x, 120 + len}}), Hex(0xC8D8FF));
  }
  Window(img, 110, 130, 138, 152);
  Window(img, 182, 130, 210, 152);
  // The door, with a lit pane, and the step.
  Fill(img, Rect(148, 128, 170, 168), Hex(0x2E1C12));
  Fill(img, Rect(152, 133, 166, 141), WindowLight);
  Fill(img, Circle({166, 150}, 1.2), Hex(0xC8A040));
  // Snow drifts against the walls.
  Fill(img, Polygon({{90, 170}, {96, 160}, {110, 163}, {140, 166}, {148, 168}, {96, 172}}),
       Hex(0xB8C4E8));
  Fill(img, Polygon({{170, 168}, {182, 164}, {210, 162}, {226, 158}, {232, 170}}), Hex(0xC8D2F0));
  // The trodden path to the door.
  Fill(img, Polygon({{150, 169}, {168, 169}, {184, 200}, {132, 200}}), Hex(0x7886B8), 0.45);
}

void Firs(Image& img) {
  const FirColours far{Hex(0x0E2228), Hex(0x1C3A3C), Hex(0x8C9CCC), Hex(0x5A6898)};
  const FirColours near{Hex(0x081A1E), Hex(0x18383A), Hex(0xE0E8FF), Hex(0x7888C0)};
  const struct {
    double x, base, height;
    bool near;
  } trees[] = {{18, 140, 46, false},  {252, 142, 40, false}, {302, 140, 52, false},
               {236, 148, 34, false}, {44, 178, 118, true},  {282, 184, 128, true},
               {8, 196, 86, true}};
  uint32_t seed = 310;
  for (const auto& t : trees) {
    DrawFir(img, {t.x, t.base}, t.height, t.near ? near : far, true, seed++);
  }
}

}  // namespace

std::vector<ContentEntry> MakeCottage() {
  Image img(Width, Height);
  Landscape(img);
  Cottage(img);
  Firs(img);
  IndexedPicture pic;
  pic.width = Width;
  pic.height = Height;
  pic.colours = OwnColours;
  pic.title = "snow-covered cottage at night, colours 0-31";
  FitPalette(pic.palette, {&img}, OwnColours, FixedRamps(pic.palette));
  // Entries 32-63 as the part shows them: the grey ramp of its flakes.
  for (int i = 0; i < 32; ++i) {
    double v = 4.0 * i + 128;
    pic.palette.Set(32 + i, {v, v, v});
  }
  // Light diffusion with a small error limit: the gradients stay smooth, and
  // flat areas (the window light on the snow, the door, the logs) keep
  // their colour instead of a scatter of distant ones.
  pic.pixels = MapToPalette(img, pic.palette, OwnColours, 0.6, 0, 14);
  return {PictureEntry("HAUZE.BMP", std::move(pic))};
}

}  // namespace content
