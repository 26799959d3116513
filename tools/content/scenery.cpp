/*
 * Paints firs, stars and a moon into an Image with the shapes of shapes.h. Pixels are painted back
 * to front, so the order of the fills decides what stays visible. Firs and stars take their
 * irregularities from a Dice started with the caller's seed, so adding, removing or reordering a
 * draw changes everything drawn after it.
 */
#include "scenery.h"

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "shapes.h"

namespace content {

void DrawFir(Image& image, Vec2 base, double height, const FirColours& c, bool lightFromRight,
             uint32_t seed) {
  Dice dice(seed);
  const int tiers = height > 60 ? 6 : height > 25 ? 4 : 3;
  const double width = height * 0.46;
  const double side = lightFromRight ? 1 : -1;
  // The trunk goes in first and reaches 12% of the height, just above the lowest skirt at 10%, so
  // no gap shows between them.
  Fill(image,
       Rect(base.x - height * 0.035, base.y - height * 0.12, base.x + height * 0.035, base.y),
       Hex(0x1A1210));
  for (int t = 0; t < tiers; ++t) {
    // Tier t from the top: its apex and the span of its drooping skirt.
    double u = static_cast<double>(t) / tiers;
    double apex = base.y - height + u * height * 0.82;
    // With height 100 and six tiers, the top tier runs from 100 to 75 above the base and the last
    // one ends 10 above it. Lower tiers are painted later and cover the foot of the tier above.
    double bottom = base.y - height * 0.1 - (tiers - 1 - t) * height * 0.13;
    bottom = std::max(bottom, apex + height * 0.2);
    double half = width * (0.3 + 0.7 * (t + 1) / tiers) * dice.Uniform(0.9, 1.08);
    double x = base.x + dice.Uniform(-0.03, 0.03) * height;
    std::vector<Vec2> needles{{x, apex}, {x + half, bottom}};
    const int teeth = 5;
    // The skirt is walked from right to left, a raised notch before each drooping tip, so the
    // outline stays in order for Polygon.
    for (int k = teeth - 1; k >= 1; --k) {
      double tx = x - half + 2 * half * k / teeth;
      needles.push_back({tx + half / teeth, bottom - height * 0.035});
      needles.push_back({tx, bottom + height * dice.Uniform(0.0, 0.02)});
    }
    needles.push_back({x - half, bottom});
    Paint shade = [=](double px, double) {
      double s = std::clamp(0.5 + side * (px - x) / (2 * half), 0.0, 1.0);
      return Mix(c.needles, c.needlesLit, s);
    };
    Fill(image, Polygon(needles), shade);
    // Snow lies along the upper slope of the tier, thickest on the lit side.
    double depth = (bottom - apex) * 0.38;
    std::vector<Vec2> snow{{x, apex + 0.5}};
    const int bumps = 6;
    for (int k = 0; k <= bumps; ++k) {
      double f = static_cast<double>(k) / bumps;
      double px = x + half * 0.95 * f;
      snow.push_back({px, apex + (bottom - apex) * 0.95 * f + 0.3});
    }
    // The way back runs above the slope, which closes the band. Its thickness is zero at the apex
    // and grows outward, with the sine varying it between half and full depth.
    for (int k = bumps; k >= 0; --k) {
      double f = static_cast<double>(k) / bumps;
      double px = x + half * 0.95 * f;
      double wave = std::sin(f * 9 + seed) * 0.25 + 0.75;
      snow.push_back({px - 0.5, apex + (bottom - apex) * 0.95 * f - depth * wave * f - 0.5});
    }
    for (const bool mirror : {false, true}) {
      std::vector<Vec2> s = snow;
      if (mirror) {
        for (Vec2& p : s) p.x = 2 * x - p.x;
      }
      // The unmirrored outline is the right slope, so it is lit when the light comes from the
      // right, and the mirrored one otherwise.
      bool lit = mirror != lightFromRight;
      Fill(image, Polygon(s), lit ? c.snow : c.snowShadow, lit ? 1.0 : 0.85);
    }
  }
}

void DrawStars(Image& image, int count, double skyBottom, uint32_t seed) {
  Dice dice(seed);
  for (int i = 0; i < count; ++i) {
    double x = dice.Uniform(0, image.width), y = dice.Uniform(0, skyBottom);
    // Brightness falls to 40% at skyBottom, so a cross, which needs more than 0.85, can appear
    // only in the upper quarter of the sky.
    double bright = dice.Uniform(0.25, 1.0) * (1 - 0.6 * y / skyBottom);
    Rgb colour = Scale(Mix(Hex(0xB8C8FF), Hex(0xFFF0D8), dice.Uniform(0, 1)), bright);
    int px = static_cast<int>(x), py = static_cast<int>(y);
    image.At(px, py) = Add(image.At(px, py), colour);
    if (bright > 0.85) {
      // The brightest stars get a small cross.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        int qx = px + dx, qy = py + dy;
        if (qx < 0 || qy < 0 || qx >= image.width || qy >= image.height) continue;
        image.At(qx, qy) = Add(image.At(qx, qy), Scale(colour, 0.35));
      }
    }
  }
}

void DrawMoon(Image& image, Vec2 c, double r) {
  Glow(image, c, r * 4, Hex(0x30406A), 0.8);
  Glow(image, c, r * 1.8, Hex(0x6070A0), 0.5);
  Fill(image, Circle(c, r), [c, r](double x, double y) {
    // Coordinates relative to the disc and a fixed seed give the same seas at any position or
    // size.
    double seas = Fractal((x - c.x) / r * 2.2 + 5, (y - c.y) / r * 2.2 + 5, 4242, 3);
    double limb = std::sqrt(std::max(0.0, 1 - std::pow(std::hypot(x - c.x, y - c.y) / r, 2)));
    Rgb base = Mix(Hex(0xF4F0DC), Hex(0xB8B8B0), std::clamp((seas - 0.45) * 2.5, 0.0, 1.0));
    return Scale(base, 0.82 + 0.18 * limb);
  });
}

}  // namespace content
