/*
 * Fits a 256-entry palette to truecolour images and turns images into palette indices. Fitting
 * gathers the opaque pixels, seeds the free entries by median cut, then alternates k-means rounds
 * with moving idle entries; mapping hands the rounding error of each pixel to neighbours still to
 * come. Both compare against the colours the display shows after six-bit rounding, not the values
 * asked for. Look-ups use a snapshot of those colours, so each k-means round takes a new one.
 */
#include "palette.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

double Clamp255(double v) { return std::clamp(v, 0.0, 255.0); }

// Weighted squared distance: the eye tells greens apart best, blues worst.
double Distance(Rgb a, Rgb b) {
  double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

struct ColourBox {
  std::vector<Rgb> colours;
  double Spread(int axis) const {
    double mean = 0;
    for (const Rgb& c : colours) mean += Component(c, axis);
    mean /= colours.size();
    double sum = 0;
    for (const Rgb& c : colours) sum += (Component(c, axis) - mean) * (Component(c, axis) - mean);
    // Left undivided by the count, so of two boxes with equal variance the one with more pixels is
    // split first.
    return sum;
  }
  static double Component(const Rgb& c, int axis) {
    return axis == 0 ? c.r : axis == 1 ? c.g : c.b;
  }
  Rgb Mean() const {
    Rgb sum;
    for (const Rgb& c : colours) sum = Add(sum, c);
    return Scale(sum, 1.0 / colours.size());
  }
};

std::vector<Rgb> MedianCut(std::vector<Rgb> colours, int count) {
  std::vector<ColourBox> boxes{{std::move(colours)}};
  while (static_cast<int>(boxes.size()) < count) {
    // Split the box with the largest spread along its widest axis.
    int best = -1, bestAxis = 0;
    double bestSpread = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].colours.size() < 2) continue;
      for (int axis = 0; axis < 3; ++axis) {
        double s = boxes[i].Spread(axis);
        if (s > bestSpread) bestSpread = s, best = static_cast<int>(i), bestAxis = axis;
      }
    }
    // No box has any spread left, for example when the images hold fewer distinct colours than
    // there are entries to fill.
    if (best < 0) break;
    std::vector<Rgb>& all = boxes[best].colours;
    std::sort(all.begin(), all.end(), [bestAxis](const Rgb& a, const Rgb& b) {
      return ColourBox::Component(a, bestAxis) < ColourBox::Component(b, bestAxis);
    });
    // The chosen box has at least two colours, so neither half is empty when Mean divides by its
    // size. Three colours split into one and two.
    size_t half = all.size() / 2;
    ColourBox upper{std::vector<Rgb>(all.begin() + half, all.end())};
    all.resize(half);
    // Must come after the last use of `all`: growing the vector can move the boxes and leave that
    // reference dangling.
    boxes.push_back(std::move(upper));
  }
  std::vector<Rgb> means;
  for (const ColourBox& box : boxes) means.push_back(box.Mean());
  while (static_cast<int>(means.size()) < count) means.push_back({});
  // Padded with default colours if the splitting stopped early, so the caller can index one centre
  // per free entry.
  return means;
}

}  // namespace

uint8_t StoredComponent(double value) {
  int six = static_cast<int>(std::lround(Clamp255(value) * 63.0 / 255.0));
  // Repeating the top two of the six bits in the low two stretches the range to 0..255: a value of
  // 128 gives six = 32 and is stored as 130, while 63 is stored as 255.
  return static_cast<uint8_t>(six * 4 + (six >> 4));
}

void Palette::Set(int index, Rgb colour) {
  bytes[index * 3] = StoredComponent(colour.r);
  bytes[index * 3 + 1] = StoredComponent(colour.g);
  bytes[index * 3 + 2] = StoredComponent(colour.b);
}

Rgb Palette::Shown(int index) const {
  auto dac = [&](int k) { return (bytes[index * 3 + k] >> 2) * 255.0 / 63.0; };
  return {dac(0), dac(1), dac(2)};
}

namespace {

// The shown colours of a range, computed once for many look-ups.
struct ShownRange {
  EntryRange range;
  std::array<Rgb, 256> colour;
  ShownRange(const Palette& palette, EntryRange r) : range(r) {
    // Entries outside the range are not filled in, so only indices within it may be looked up.
    for (int i = r.first; i <= r.last; ++i) colour[i] = palette.Shown(i);
  }
  int Nearest(Rgb c) const {
    int best = range.first;
    double bestDistance = 1e300;
    for (int i = range.first; i <= range.last; ++i) {
      double d = Distance(colour[i], c);
      // On a tie the lowest index wins, so of two entries showing the same colour the later one
      // gets no members.
      if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
  }
};

}  // namespace

int NearestEntry(const Palette& palette, EntryRange range, Rgb colour) {
  return ShownRange(palette, range).Nearest(colour);
}

namespace {

// One k-means round: every colour joins its nearest entry, free entries move
// to the mean of their members. Returns the members per entry.
std::vector<int> KMeansRound(Palette& palette, const std::vector<Rgb>& colours, EntryRange range,
                             const std::vector<int>& free) {
  std::vector<Rgb> sum(256);
  std::vector<int> members(256, 0);
  ShownRange shown(palette, range);
  for (const Rgb& c : colours) {
    // Fixed entries compete too and absorb the colours they represent best; only the free ones are
    // moved below.
    int e = shown.Nearest(c);
    sum[e] = Add(sum[e], c);
    ++members[e];
  }
  for (int e : free) {
    if (members[e] > 0) palette.Set(e, Scale(sum[e], 1.0 / members[e]));
  }
  // These counts come from the assignment made before the moves above, not from the updated
  // palette.
  return members;
}

// Free entries that no colour chose (empty, or showing the same colour as
// another entry) move, one by one, to the colour the palette represents
// worst at that moment. False when there were none.
bool ReseedIdleEntries(Palette& palette, const std::vector<Rgb>& colours, EntryRange range,
                       const std::vector<int>& free, const std::vector<int>& members) {
  std::vector<int> idle;
  for (int e : free) {
    if (members[e] == 0) idle.push_back(e);
  }
  if (idle.empty()) return false;
  ShownRange shown(palette, range);
  std::vector<double> worst(colours.size());
  for (size_t i = 0; i < colours.size(); ++i) {
    worst[i] = Distance(shown.colour[shown.Nearest(colours[i])], colours[i]);
  }
  for (int e : idle) {
    size_t far = static_cast<size_t>(std::max_element(worst.begin(), worst.end()) - worst.begin());
    palette.Set(e, colours[far]);
    Rgb placed = palette.Shown(e);
    for (size_t i = 0; i < colours.size(); ++i) {
      // Colours near the new entry now count as well represented, which steers the next idle entry
      // towards what is still badly served.
      worst[i] = std::min(worst[i], Distance(placed, colours[i]));
    }
  }
  return true;
}

}  // namespace

void FitPalette(Palette& palette, const std::vector<const Image*>& images, EntryRange range,
                const std::vector<int>& fixed) {
  std::vector<Rgb> colours;
  for (const Image* image : images) {
    for (size_t i = 0; i < image->pixels.size(); ++i) {
      if (!image->opaque[i]) continue;
      const Rgb& c = image->pixels[i];
      colours.push_back({Clamp255(c.r), Clamp255(c.g), Clamp255(c.b)});
    }
  }
  std::vector<int> free;
  for (int i = range.first; i <= range.last; ++i) {
    if (std::find(fixed.begin(), fixed.end(), i) == fixed.end()) free.push_back(i);
  }
  // An empty colour list would make the median cut divide by zero. In either case the palette is
  // left as it was.
  if (colours.empty() || free.empty()) return;
  std::vector<Rgb> centres = MedianCut(colours, static_cast<int>(free.size()));
  for (size_t k = 0; k < free.size(); ++k) palette.Set(free[k], centres[k]);

  std::vector<int> members;
  for (int round = 0; round < 6; ++round) members = KMeansRound(palette, colours, range, free);
  // Entries left idle are put where the picture needs colours most.
  for (int pass = 0; pass < 4 && ReseedIdleEntries(palette, colours, range, free, members);
       ++pass) {
    // Besides refining the moved entries, this refreshes the counts that the loop condition uses
    // to find idle ones.
    for (int round = 0; round < 3; ++round) members = KMeansRound(palette, colours, range, free);
  }
}

std::vector<uint8_t> MapToPalette(const Image& image, const Palette& palette, EntryRange range,
                                  double diffusion, uint8_t transparent, double errorLimit) {
  const int w = image.width, h = image.height;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h, transparent);
  std::vector<Rgb> work = image.pixels;
  ShownRange shown(palette, range);
  auto opaque = [&](int x, int y) {
    return x >= 0 && x < w && y >= 0 && y < h && image.opaque[static_cast<size_t>(y) * w + x];
  };
  auto spread = [&](int x, int y, Rgb error, double share) {
    // A share aimed outside the picture or at a transparent pixel is dropped, not passed to
    // another neighbour.
    if (!opaque(x, y)) return;
    Rgb& p = work[static_cast<size_t>(y) * w + x];
    p = Add(p, Scale(error, share * diffusion));
  };
  for (int y = 0; y < h; ++y) {
    // Serpentine: even rows left to right, odd rows right to left.
    bool forward = (y % 2) == 0;
    int step = forward ? 1 : -1;
    for (int n = 0; n < w; ++n) {
      int x = forward ? n : w - 1 - n;
      if (!opaque(x, y)) continue;
      Rgb want = work[static_cast<size_t>(y) * w + x];
      want = {Clamp255(want.r), Clamp255(want.g), Clamp255(want.b)};
      int e = shown.Nearest(want);
      out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(e);
      Rgb got = shown.colour[e];
      auto limit = [errorLimit](double e) { return std::clamp(e, -errorLimit, errorLimit); };
      Rgb error{limit(want.r - got.r), limit(want.g - got.g), limit(want.b - got.b)};
      spread(x + step, y, error, 7.0 / 16);
      // The offsets follow the direction of travel, so the weights are mirrored on odd rows and
      // error reaches only pixels not yet visited. At full diffusion an error of 16 hands on 7, 3,
      // 5 and 1.
      spread(x - step, y + 1, error, 3.0 / 16);
      spread(x, y + 1, error, 5.0 / 16);
      spread(x + step, y + 1, error, 1.0 / 16);
    }
  }
  return out;
}

}  // namespace content
