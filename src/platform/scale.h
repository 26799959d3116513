// The picture on a screen of any size, the same way everywhere: enlarged by
// a whole number with nearest sampling, then fitted smoothly (linear
// filtering, as a graphics card draws a texture) into a 4:3 rectangle.
// Nearest sampling to any size serves the screenshot and the video.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render.h"

namespace pc {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The picture keeps the 4:3 shape of a CRT, letter-boxed in the output.
Rect FitFourThree(int width, int height);
// How many whole times the picture is enlarged before the fit: as often as
// the output's height holds the picture's, 1 to 4.
int WholeFactor(int imageHeight, int outputHeight);
// Each pixel `factor` x `factor` times, into rows `pitch` pixels apart.
void ScaleWhole(const Image& in, int factor, uint32_t* out, int pitch);
// Nearest sampling to width x height: output pixel x shows input x * w / width.
void ScaleNearest(const Image& in, int width, int height, Image& out);

// For one output pixel along one axis: the two input pixels it lies
// between and the second one's weight in 1/256.
struct FitTap {
  int first = 0;
  int second = 0;
  uint32_t weight = 0;
};

// The enlargement and the smooth fit in one pass, from the picture's own
// pixels: an output row blends at most two input rows, each fitted across
// once and kept while the next output rows need it.
struct FitPlan {
  int imageWidth = 0, imageHeight = 0, factor = 0, width = 0, height = 0;
  std::vector<FitTap> columns, rows;
  bool columnsBlend = false;            // some output column lies between two input ones
  std::vector<uint16_t> columnWeights;  // each column's weight, for each of its bytes
  std::vector<uint32_t> gathered[2];    // the two input pixels under each column
  std::vector<uint32_t> fitted[2];      // input rows fitted across
  int fittedRow[2] = {-1, -1};
};

// Sizes the plan for an image, a factor and an output size; reuses storage.
void PlanFit(FitPlan& plan, int imageWidth, int imageHeight, int factor, int width, int height);
// Draws `in` (of the planned size) at `out`, rows `pitch` pixels apart.
void DrawFit(FitPlan& plan, const Image& in, uint32_t* out, int pitch);

}  // namespace pc
