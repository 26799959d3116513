/*
 * Turns text into a single Shape that the canvas can fill or ink. Each character's stroke string
 * is parsed whenever it is drawn, scaled from em units to pixels, and added as one shape per
 * stroke; TextShape then joins them all. TextWidth and TextShape both step by Advance, which is
 * why measured and drawn text agree and CentredText can rely on the width.
 */
#include "lettering.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "shapes.h"

namespace content {
namespace {

// Glyph strokes in em units (cap height 1, x-height 0.62), y upward from
// the baseline. "L x,y x,y ..." is a polyline, "A cx,cy,rx,ry,from,to" an
// elliptical arc (degrees, counter-clockwise), "D x,y,r" a dot r wider than
// the pen; strokes are separated by ';'.
struct Glyph {
  char code;
  // Width between the outermost pen centre lines, without the pen's own thickness; a lone upright
  // such as 'I' therefore has 0.
  double width;
  const char* strokes;
};

// AddGlyph reads the numbers by position without checking how many there are, so an arc must list
// six and a dot three. The blank must stay in the table, as FindGlyph falls back on it.
constexpr Glyph Glyphs[] = {
    {' ', 0.36, ""},
    {'!', 0.0, "L 0,1 0,.44; D 0,.04,.02"},
    {'\'', 0.0, "L 0,1 0,.72"},
    {',', 0.1, "L .1,.06 0,-.16"},
    {'-', 0.36, "L 0,.46 .36,.46"},
    {'.', 0.0, "D 0,.04,.02"},
    {'/', 0.5, "L 0,0 .5,1"},
    {':', 0.0, "D 0,.56,.02; D 0,.04,.02"},
    {'0', 0.6, "A .3,.5,.3,.5,0,360"},
    {'1', 0.6, "L .14,.78 .4,1 .4,0"},
    {'2', 0.6, "A .3,.7,.29,.3,160,-30; L .551,.55 0,0 .6,0"},
    {'3', 0.6, "A .29,.76,.26,.24,150,-90; A .3,.26,.3,.26,90,-150"},
    {'4', 0.6, "L .46,0 .46,1 0,.3 .62,.3"},
    {'5', 0.6, "L .56,1 .1,1 .07,.55; A .3,.31,.3,.31,140,-145"},
    {'6', 0.6, "A .3,.3,.3,.3,0,360; L .5,1 .04,.36"},
    {'7', 0.6, "L 0,1 .6,1 .18,0"},
    {'8', 0.6, "A .3,.76,.25,.24,0,360; A .3,.27,.3,.27,0,360"},
    {'9', 0.6, "A .3,.7,.3,.3,0,360; L .56,.64 .1,0"},
    {'A', 0.72, "L 0,0 .36,1 .72,0; L .13,.34 .59,.34"},
    {'B', 0.62,
     "L .33,0 0,0 0,1 .3,1; A .3,.76,.24,.24,90,-90; L 0,.52 .33,.52; "
     "A .33,.26,.29,.26,90,-90"},
    {'C', 0.72, "A .42,.5,.42,.5,50,310"},
    {'D', 0.7, "L .25,0 0,0 0,1 .25,1; A .25,.5,.45,.5,90,-90"},
    {'E', 0.56, "L .56,1 0,1 0,0 .56,0; L 0,.52 .46,.52"},
    {'F', 0.54, "L .54,1 0,1 0,0; L 0,.52 .44,.52"},
    {'G', 0.84, "A .42,.5,.42,.5,45,360; L .5,.5 .84,.5"},
    {'H', 0.66, "L 0,0 0,1; L .66,0 .66,1; L 0,.52 .66,.52"},
    {'I', 0.0, "L 0,0 0,1"},
    {'J', 0.5, "L .5,1 .5,.28; A .25,.28,.25,.28,0,-165"},
    {'K', 0.62, "L 0,0 0,1; L .62,1 0,.38; L .2,.58 .64,0"},
    {'L', 0.5, "L 0,1 0,0 .5,0"},
    {'M', 0.84, "L 0,0 0,1 .42,.3 .84,1 .84,0"},
    {'N', 0.68, "L 0,0 0,1 .68,0 .68,1"},
    {'O', 0.88, "A .44,.5,.44,.5,0,360"},
    {'P', 0.6, "L 0,0 0,1 .3,1; A .3,.74,.3,.26,90,-90; L .3,.48 0,.48"},
    {'Q', 0.88, "A .44,.5,.44,.5,0,360; L .56,.22 .9,-.06"},
    {'R', 0.62, "L 0,0 0,1 .3,1; A .3,.74,.3,.26,90,-90; L .3,.48 0,.48; L .26,.48 .64,0"},
    {'S', 0.6, "A .3,.76,.28,.24,20,270; A .3,.26,.3,.26,90,-160"},
    {'T', 0.7, "L 0,1 .7,1; L .35,1 .35,0"},
    {'U', 0.64, "L 0,1 0,.32; A .32,.32,.32,.32,180,360; L .64,.32 .64,1"},
    {'V', 0.7, "L 0,1 .35,0 .7,1"},
    {'W', 1.0, "L 0,1 .24,0 .5,.72 .76,0 1,1"},
    {'X', 0.64, "L 0,0 .64,1; L 0,1 .64,0"},
    {'Y', 0.7, "L 0,1 .35,.48 .7,1; L .35,.48 .35,0"},
    {'Z', 0.6, "L 0,1 .6,1 0,0 .6,0"},
    {'a', 0.58, "A .28,.31,.28,.31,0,360; L .58,.62 .58,0"},
    {'b', 0.58, "L 0,1 0,0; A .3,.31,.28,.31,0,360"},
    {'c', 0.52, "A .3,.31,.3,.31,45,315"},
    {'d', 0.58, "A .28,.31,.28,.31,0,360; L .58,1 .58,0"},
    {'e', 0.6, "L .02,.31 .6,.31; A .3,.31,.3,.31,0,315"},
    {'f', 0.38, "L .15,0 .15,.78; A .35,.78,.2,.22,180,40; L 0,.6 .36,.6"},
    {'g', 0.58, "A .28,.31,.28,.31,0,360; L .58,.62 .58,-.08; A .29,-.08,.29,.22,0,-160"},
    {'h', 0.56, "L 0,1 0,0; A .28,.34,.28,.28,0,180; L .56,.34 .56,0"},
    {'i', 0.0, "L 0,.62 0,0; D 0,.86,.02"},
    {'j', 0.12, "L .12,.62 .12,-.1; A -.08,-.1,.2,.2,0,-110; D .12,.86,.02"},
    {'k', 0.52, "L 0,1 0,0; L .5,.62 0,.22; L .16,.34 .52,0"},
    {'l', 0.0, "L 0,1 0,0"},
    {'m', 0.88,
     "L 0,.62 0,0; A .22,.4,.22,.22,0,180; L .44,.4 .44,0; A .66,.4,.22,.22,0,180; "
     "L .88,.4 .88,0"},
    {'n', 0.56, "L 0,.62 0,0; A .28,.34,.28,.28,0,180; L .56,.34 .56,0"},
    {'o', 0.62, "A .31,.31,.31,.31,0,360"},
    {'p', 0.58, "L 0,.62 0,-.3; A .3,.31,.28,.31,0,360"},
    {'q', 0.58, "A .28,.31,.28,.31,0,360; L .58,.62 .58,-.3"},
    {'r', 0.38, "L 0,.62 0,0; A .3,.32,.3,.3,90,180; L .3,.62 .38,.6"},
    {'s', 0.46, "A .23,.47,.21,.15,20,270; A .23,.16,.23,.16,90,-160"},
    {'t', 0.38, "L .15,.86 .15,.16; A .33,.16,.18,.16,180,300; L 0,.6 .38,.6"},
    {'u', 0.56, "L 0,.62 0,.28; A .28,.28,.28,.28,180,360; L .56,.62 .56,0"},
    {'v', 0.56, "L 0,.62 .28,0 .56,.62"},
    {'w', 0.84, "L 0,.62 .2,0 .42,.5 .64,0 .84,.62"},
    {'x', 0.52, "L 0,0 .52,.62; L 0,.62 .52,0"},
    {'y', 0.56, "L 0,.62 .28,0; L .56,.62 .2,-.3"},
    {'z', 0.5, "L 0,.62 .5,.62 0,0 .5,0"},
};

// An unknown character is treated as a blank: it takes up space and draws nothing. The call to
// itself ends because ' ' is in the table. Text is looked up byte by byte, so a two-byte UTF-8
// letter leaves two blanks.
const Glyph* FindGlyph(char code) {
  for (const Glyph& g : Glyphs) {
    if (g.code == code) return &g;
  }
  return FindGlyph(' ');
}

// Reads the numbers of one stroke after its letter.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> numbers;
  const char* p = text.c_str();
  while (*p) {
    char* end = nullptr;
    double v = std::strtod(p, &end);
    // No number starts here, so one separator is stepped over. "0,1 0,.44" gives 0, 1, 0 and 0.44
    // this way. strtod follows the C locale, whose decimal sign must be a point for the table to
    // be read correctly.
    if (end == p) {
      ++p;
      continue;
    }
    numbers.push_back(v);
    p = end;
  }
  return numbers;
}

void AddGlyph(const Glyph& glyph, double left, double baseline, const Lettering& style,
              std::vector<Shape>& shapes) {
  const double s = style.size, pen = style.weight * s;
  // Glyph y runs upward and picture y downward, hence the subtraction: the top of a capital lands
  // one style.size above the baseline. Shifting x by one pen keeps the left side of the stroke
  // from starting before `left`.
  auto at = [&](double x, double y) { return Vec2{left + pen + x * s, baseline - y * s}; };
  std::string all = glyph.strokes;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(';', start);
    // The last stroke has no ';' after it; taking the string's end puts start past the end, which
    // finishes the loop.
    if (end == std::string::npos) end = all.size();
    std::string stroke = all.substr(start, end - start);
    start = end + 1;
    size_t letter = stroke.find_first_not_of(' ');
    // A piece of nothing but blanks has no letter to switch on.
    if (letter == std::string::npos) continue;
    std::vector<double> v = Numbers(stroke.substr(letter + 1));
    switch (stroke[letter]) {
      case 'L': {
        std::vector<Vec2> points;
        // Numbers are taken in pairs, and an odd one left at the end is ignored.
        for (size_t i = 0; i + 1 < v.size(); i += 2) points.push_back(at(v[i], v[i + 1]));
        shapes.push_back(Stroke(points, pen));
        break;
      }
      case 'A':
        // Centre and radii are scaled to pixels, while the two angles stay in degrees as the table
        // gives them.
        shapes.push_back(ArcStroke(at(v[0], v[1]), v[2] * s, v[3] * s, v[4], v[5], pen));
        break;
      // At size 8 and weight 0.09 the pen is 0.72, so a dot of .02 gets the radius 0.72 + 0.16 =
      // 0.88 and stands out slightly from the strokes.
      case 'D': shapes.push_back(Circle(at(v[0], v[1]), pen + v[2] * s)); break;
      default: break;
    }
  }
}

// Distance from one glyph's left edge to the next: the width, a pen on either side, and the gap.
// With size 8, weight 0.09 and spacing 0.22, 'H' takes (0.66 + 0.18 + 0.22) × 8 = 8.48 pixels and
// 'I' 3.2.
double Advance(const Glyph& glyph, const Lettering& style) {
  return (glyph.width + 2 * style.weight + style.spacing) * style.size;
}

}  // namespace

double TextWidth(std::string_view text, const Lettering& style) {
  double width = 0;
  for (char c : text) width += Advance(*FindGlyph(c), style);
  // The gap after the last glyph is not part of the text: "HI" in that style measures 8.48 + 3.2 -
  // 1.76 = 9.92. Empty text is handled apart, as the subtraction would make its width negative.
  return text.empty() ? 0 : width - style.spacing * style.size;
}

Shape TextShape(std::string_view text, Vec2 origin, const Lettering& style) {
  std::vector<Shape> shapes;
  double x = origin.x;
  for (char c : text) {
    const Glyph& glyph = *FindGlyph(c);
    AddGlyph(glyph, x, origin.y, style, shapes);
    x += Advance(glyph, style);
  }
  // Empty text, or text of blanks alone, yields no strokes. The empty box makes the canvas visit
  // no pixels, and Union is not called with an empty list.
  if (shapes.empty()) return {{0, 0, 0, 0}, [](double, double) { return false; }};
  return Union(std::move(shapes));
}

// The origin of TextShape is the left edge, so half the width is taken off: "HI" at 9.92 wide,
// centred on 160, starts at 155.04.
Shape CentredText(std::string_view text, double centreX, double baseline, const Lettering& style) {
  return TextShape(text, {centreX - TextWidth(text, style) / 2, baseline}, style);
}

}  // namespace content
