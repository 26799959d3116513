// The Lissajous paths of the bump-mapped snowmen's lights.
#include "parts/bump_light.h"

#include <cmath>

namespace parts::bump_light {
namespace {

int16_t Rounded(double v) { return static_cast<int16_t>(std::round(v)); }

}  // namespace

LightPosition BlueLightAt(int16_t k) {
  const double x = 120.0 * std::sin(k * 1.8 / 20.0);
  const double y = 80.0 * std::sin(k * 1.5 / 20.0 + 0.7);
  return {static_cast<int16_t>(160 - Rounded(x)), static_cast<int16_t>(100 - Rounded(y))};
}

LightPosition RedLightAt(int16_t k) {
  const double x = 120.0 * std::sin(k * 1.3 / 20.0) - 2.8;
  const double y = 80.0 * std::sin(k * 2.1 / 20.0 + 0.1);
  return {static_cast<int16_t>(160 - Rounded(x)), static_cast<int16_t>(100 - Rounded(y))};
}

}  // namespace parts::bump_light
