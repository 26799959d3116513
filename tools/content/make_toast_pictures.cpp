// TRX1.BMP and TRX2.BMP: a snowman toasting the new year, in two poses that
// the part alternates every eight rows of the music. Pixel 0 is transparent:
// the fire burns there (columns 170-319, rows 0-169), the texts appear at
// column 202 from row 90, and the sparks spring from the bottle's mouth at
// (175, 70). Only TRX2's palette is shown, so both pictures share it: entries
// 0-127 become the fire, the pictures use 129-255, and 148-163 are the warm
// ramp of the flickering texts. Transparency comes in whole pixel pairs, as
// the part composes the pictures two pixels at a time.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "entries.h"
#include "noise.h"
#include "scenery.h"
#include "shapes.h"

namespace content {
namespace {

constexpr int Width = 320, Height = 200;
constexpr EntryRange OwnColours{129, 255};
constexpr int TextFirst = 148, TextLast = 163;
constexpr int Black = 129;
constexpr Vec2 BottleMouth{175, 70};

struct Pose {
  double bottleAngle;  // degrees above the horizontal, pointing right
  double waveAngle;    // the left arm, degrees (180 = straight out to the left)
  double hatTilt;      // degrees
  bool cheering;       // open mouth
};
constexpr Pose Resting{28, 215, -6, false};
constexpr Pose Toasting{40, 140, 8, true};

Vec2 Polar(Vec2 from, double degrees, double distance) {
  double a = degrees * std::numbers::pi / 180.0;
  return {from.x + std::cos(a) * distance, from.y - std::sin(a) * distance};
}

// Snow lit by the moon from the upper left and by the fire from the right.
Paint SnowBall(Vec2 c, double r) {
  return [c, r](double x, double y) {
    double nx = (x - c.x) / r, ny = (y - c.y) / r;
    double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    double moon = std::max(0.0, -0.5 * nx - 0.55 * ny + 0.67 * nz);
    double fire = std::pow(std::max(0.0, 0.9 * nx - 0.2 * ny + 0.2 * nz), 3);
    double grain = Fractal(x / 5, y / 5, 701, 2) - 0.5;
    Rgb cool = Mix(Hex(0x2A3468), Hex(0xE8F0FF), std::clamp(moon + grain * 0.1, 0.0, 1.0));
    return Add(cool, Scale(Hex(0xFF8830), fire * 0.8));
  };
}

void Scenery(Image& img) {
  // A snowy ground across the whole width and two firs far behind.
  const FirColours firs{Hex(0x0A1C20), Hex(0x16302E), Hex(0x98A8D8), Hex(0x4C5A88)};
  DrawFir(img, {22, 172}, 70, firs, false, 711);
  DrawFir(img, {150, 170}, 44, firs, false, 712);
  Shape ground{{0, 160, Width, Height}, [](double x, double y) {
                 return y >= 170 - 4 * std::sin(x / 37) - 2 * std::sin(x / 11);
               }};
  Fill(img, ground, [](double x, double y) {
    double warm = std::clamp((x - 150) / 170, 0.0, 1.0) * std::clamp(1 - (y - 166) / 34, 0.0, 1.0);
    Rgb snow = Mix(Hex(0x5C6AA0), Hex(0xB8C4EC), std::clamp((y - 166) / 34, 0.0, 1.0));
    return Add(snow, Scale(Hex(0xFF7020), warm * 0.45));
  });
  DrawMoon(img, {36, 30}, 12);
  Dice dice(713);
  for (int i = 0; i < 40; ++i) {
    Vec2 p{dice.Uniform(0, 160), dice.Uniform(0, 100)};
    Fill(img, Rect(p.x, p.y, p.x + 1, p.y + 1), Hex(0xD8E0FF), dice.Uniform(0.5, 1));
  }
}

void Arm(Image& img, Vec2 shoulder, Vec2 hand) {
  const Rgb wood = Hex(0x4A2E1A);
  Fill(img, Capsule(shoulder, hand, 2.2), wood);
  // Twig fingers at the hand.
  double a = std::atan2(shoulder.y - hand.y, hand.x - shoulder.x) * 180 / std::numbers::pi;
  for (double d : {-35.0, 0.0, 40.0}) Fill(img, Capsule(hand, Polar(hand, a + d, 7), 1.3), wood);
}

void Bottle(Image& img, double angle) {
  // The bottle lies along the line from its base to its mouth.
  double length = 46;
  Vec2 base = Polar(BottleMouth, angle + 180, length);
  auto along = [&](double t, double side) {
    Vec2 p = Polar(base, angle, t * length);
    return Polar(p, angle + 90, side);
  };
  std::vector<Vec2> outline{along(0, -6),  along(0.58, -6),  along(0.74, -2.6), along(1, -2.4),
                            along(1, 2.4), along(0.74, 2.6), along(0.58, 6),    along(0, 6)};
  Fill(img, Polygon(outline), [&](double x, double y) {
    // Glass shaded across its width, a bright streak along the top.
    Vec2 d{x - base.x, y - base.y};
    double a = angle * std::numbers::pi / 180;
    double side = -d.x * std::sin(a) - d.y * std::cos(a);
    double t = std::clamp(side / 6, -1.0, 1.0);
    return Mix(Hex(0x0C2A14), Hex(0x3C8A48), std::max(0.0, t) * 0.9 + 0.1);
  });
  Fill(img,
       Polygon({along(0.6, -5.8), along(0.76, -2.8), along(1.0, -2.6), along(1.0, 2.6),
                along(0.76, 2.8), along(0.6, 5.8)}),
       Hex(0xD8A830));
  Fill(img, Polygon({along(0.18, -4.5), along(0.46, -4.5), along(0.46, 4.5), along(0.18, 4.5)}),
       Hex(0xE8E0C8));
  Fill(img, Capsule(along(0.15, 4.2), along(0.55, 4.2), 0.8), Hex(0xB8F0C0), 0.8);
}

void Hat(Image& img, Vec2 top, double tilt) {
  auto shape = [&](Shape s) { return Rotated(std::move(s), {top.x, top.y + 16}, tilt); };
  Fill(img, shape(Rect(top.x - 12, top.y, top.x + 12, top.y + 16)), Hex(0x141018));
  Fill(img, shape(Rect(top.x - 12, top.y + 10, top.x + 12, top.y + 14)), Hex(0xB01C28));
  Fill(img, shape(Ellipse({top.x, top.y + 17}, 20, 3.5)), Hex(0x1E1A24));
  Fill(img, shape(Capsule({top.x + 6, top.y + 1}, {top.x + 11, top.y + 1}, 0.8)), Hex(0x6A6078));
}

void Face(Image& img, Vec2 c, bool cheering) {
  for (double dx : {-7.0, 7.0}) Fill(img, Circle({c.x + dx, c.y - 4}, 2.4), Hex(0x100C10));
  Fill(img, Polygon({{c.x, c.y - 2}, {c.x + 20, c.y + 2}, {c.x, c.y + 3}}), Hex(0xF07818));
  if (cheering) {
    Fill(img, Ellipse({c.x, c.y + 9}, 5, 3.5), Hex(0x301018));
  } else {
    for (int k = -3; k <= 3; ++k) {
      Fill(img, Circle({c.x + k * 2.6, c.y + 10 - 0.22 * k * k}, 1.2), Hex(0x100C10));
    }
  }
}

void Snowman(Image& img, const Pose& pose) {
  const Vec2 bottom{92, 142}, middle{92, 96}, head{92, 60};
  Fill(img, Ellipse({bottom.x + 6, 172}, 40, 6), Hex(0x283060), 0.7);
  Fill(img, Circle(bottom, 32), SnowBall(bottom, 32));
  Fill(img, Circle(middle, 24), SnowBall(middle, 24));
  for (double y : {88.0, 100.0, 112.0}) Fill(img, Circle({middle.x + 2, y}, 2.6), Hex(0x100C10));
  // Scarf, its end hanging on the left.
  Fill(img, Polygon({{70, 72}, {114, 72}, {112, 81}, {72, 81}}), Hex(0xC02030));
  Fill(img, Polygon({{74, 76}, {84, 76}, {80, 104}, {70, 102}}), Hex(0xA81828));
  for (double x : {76.0, 90.0, 104.0}) Fill(img, Rect(x, 72, x + 4, 81), Hex(0x2A9048));
  Fill(img, Circle(head, 18), SnowBall(head, 18));
  Face(img, head, pose.cheering);
  Hat(img, {head.x - 1, head.y - 34}, pose.hatTilt);
  Arm(img, {70, 94}, Polar({70, 94}, pose.waveAngle, 34));
  Bottle(img, pose.bottleAngle);
  Vec2 grip = Polar(BottleMouth, pose.bottleAngle + 180, 36);
  Arm(img, {113, 94}, grip);
}

// Whole pixel pairs are transparent or neither; a pair half covered becomes
// opaque, its uncovered pixel black.
void AlignPairs(Image& img) {
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; x += 2) {
      size_t i = static_cast<size_t>(y) * Width + x;
      if (img.opaque[i] == img.opaque[i + 1]) continue;
      for (size_t k : {i, i + 1}) {
        if (!img.opaque[k]) img.pixels[k] = {}, img.opaque[k] = 1;
      }
    }
  }
}

Image PaintPose(const Pose& pose) {
  // Everything starts transparent; what is painted becomes opaque.
  Image img(Width, Height, {});
  Scenery(img);
  Snowman(img, pose);
  // Painted pixels are those no longer black.
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const Rgb& c = img.pixels[i];
    img.opaque[i] = (c.r + c.g + c.b) > 6 ? 1 : 0;
  }
  AlignPairs(img);
  return img;
}

void FixedEntries(Palette& p) {
  // 0-127: the fire the part puts there, so that previews look right.
  for (int i = 0; i < 32; ++i) {
    double v = 8.0 * i;
    p.Set(i, {v, 0, 0});
    p.Set(32 + i, {255, v, 0});
    p.Set(64 + i, {255, 255, v});
    p.Set(96 + i, {255, 255, 255});
  }
  p.Set(128, {});
  p.Set(Black, {});
  for (int i = TextFirst; i <= TextLast; ++i) {
    double t = static_cast<double>(i - TextFirst) / (TextLast - TextFirst);
    p.Set(i, Mix(Hex(0xFFA030), Hex(0xFFF8D0), t));
  }
}

std::vector<int> FixedList() {
  std::vector<int> fixed{Black};
  for (int i = TextFirst; i <= TextLast; ++i) fixed.push_back(i);
  return fixed;
}

}  // namespace

std::vector<ContentEntry> MakeToastPictures() {
  Image one = PaintPose(Resting);
  Image two = PaintPose(Toasting);
  Palette palette;
  FixedEntries(palette);
  FitPalette(palette, {&one, &two}, OwnColours, FixedList());
  std::vector<ContentEntry> entries;
  const struct {
    const char* name;
    const Image* image;
    const char* title;
  } poses[] = {{"TRX1.BMP", &one, "snowman toasting, pose 1; 0 = transparent"},
               {"TRX2.BMP", &two, "snowman toasting, pose 2; 0 = transparent"}};
  for (const auto& p : poses) {
    IndexedPicture pic;
    pic.width = Width;
    pic.height = Height;
    pic.colours = OwnColours;
    pic.palette = palette;
    pic.title = p.title;
    pic.pixels = MapToPalette(*p.image, palette, OwnColours, 0.75, 0);
    entries.push_back(PictureEntry(p.name, std::move(pic)));
  }
  return entries;
}

}  // namespace content
