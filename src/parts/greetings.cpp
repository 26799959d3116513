// Trembling greetings in glowing letters, sparks of light, a blur that
// smears the light right and down while it fades.
#include <array>
#include <cstring>
#include <memory>

#include "display/font.h"
#include "driver/random.h"
#include "parts/greetings_internal.h"
#include "parts/part_loop.h"
#include "parts/parts.h"

namespace parts {

void GreetingsPart(int32_t endTime) {
  using namespace greetings;
  auto text = std::make_unique<uint8_t[]>(kGreetingsBufferSize);
  std::memcpy(text.get(), GreetingsText, std::strlen(GreetingsText) + 1);  // with its end mark
  uint16_t key = 0;
  uint8_t palette[768];
  BuildGreetingsPalette(palette);
  display::SetPalette(palette);
  display::Page& page = *display::WorkScreen;
  // The music is tested before the key here; the part starts on the screen
  // the sparklers leave.
  while (part_loop::BeforeEnd(endTime) && key != display::EscKey) {
    key = part_loop::ReadFrameKey();
    const uint16_t x0 = static_cast<uint16_t>(2 + driver::Random(5));
    const uint16_t y0 = static_cast<uint16_t>(8 + driver::Random(4));
    DrawGreetingsText(page, text.get(), x0, y0, display::RomFont8x8);
    ScatterGreetingSparks(page);
    GlowPage(page);
    display::FlipChanged();
    display::WaitRetrace();
  }
}

namespace greetings {

// The greeted are groups and people of the scene we imagine; none is real.
// Lines stay within 31 characters, so that at the rightmost origin even a
// glyph that fills its whole cell ends at column 319.
const char GreetingsText[] =
    "           GREETS:"
    "\x01"
    ""
    "\x01"
    "Frostlark, Glimowl, Kelvinauts,"
    "\x01"
    "   Wimbrel, Kuurahaze, Iglooz,"
    "\x01"
    " Polarkeks, Mossgrave, Tindrel,"
    "\x01"
    "  Nordglint, Tiltwit, Floemitt,"
    "\x01"
    "      Thawmonks, Okkovist,"
    "\x01"
    " Yetiware, Hoarcrew, Quiltbyte,"
    "\x01"
    "     Birchsmoke, Kipvantar,"
    "\x01"
    " Glazewerk, Snorlux, Fjeldgrau,"
    "\x01"
    "  Tamsiq, Pixelmitt, Slushwerk,"
    "\x01"
    "  Lampfish, Brr Unit, Nixwick,"
    "\x01"
    "      Ottoboreal, Scarfbox,"
    "\x01"
    " Snowgoons, Veldaru, Cocoamoth,"
    "\x01"
    "    Mittenware, Mulled Byte,"
    "\x01"
    "    Pinecone Orbit, Sleetbox";

static_assert(sizeof(GreetingsText) <= kGreetingsBufferSize);

namespace {

using display::Page;
using display::ScreenHeight;
using display::ScreenWidth;

void DrawGlyph(Page& page, const uint8_t* glyph, uint16_t x, uint16_t y, uint8_t colour) {
  for (uint16_t j = 0; j < 8; ++j) {
    const uint8_t bits = glyph[j];
    const uint16_t row = display::PixelOffset(x, static_cast<uint16_t>(y + j));
    for (uint16_t k = 0; k < 8; ++k) {
      if ((bits & (0x80u >> k)) != 0) page[static_cast<uint16_t>(row + k)] = colour;
    }
  }
}

// The new value of one pixel from its five-pixel sum.
// max(sum div 5 - 8, 0) for every sum of five bytes, as a table: the pass
// is one long chain through this value, and a load is the shortest link.
constexpr uint32_t kMaxGlowSum = 5 * 255;
using GlowTable = std::array<uint8_t, kMaxGlowSum + 1>;
constexpr GlowTable kGlow = [] {
  GlowTable t{};
  for (uint32_t sum = 0; sum <= kMaxGlowSum; ++sum) {
    const int32_t v = static_cast<int32_t>(sum / 5) - 8;
    t[sum] = static_cast<uint8_t>(v > 0 ? v : 0);
  }
  return t;
}();

inline uint32_t Glow(uint32_t sum) { return kGlow[sum]; }

}  // namespace

void BuildGreetingsPalette(uint8_t* palette) {
  for (int i = 0; i < 256; ++i) {
    const uint8_t grey = static_cast<uint8_t>(5 * i / 6);
    palette[i * 3 + 0] = grey;
    palette[i * 3 + 1] = grey;
    palette[i * 3 + 2] = static_cast<uint8_t>(i);
  }
}

void DrawGreetingsText(Page& page, const uint8_t* text, uint16_t x0, uint16_t y0,
                       const uint8_t* font) {
  uint16_t lineY = y0;
  uint16_t penX = x0;
  for (; *text != 0; ++text) {
    if (*text == 1) {
      lineY = static_cast<uint16_t>(lineY + 12);
      penX = x0;
      continue;
    }
    const uint8_t colour = static_cast<uint8_t>(150 + driver::Random(100));
    // The font holds codes 0-127; the text holds nothing above.
    DrawGlyph(page, font + (*text & 0x7F) * 8, penX, lineY, colour);
    penX = static_cast<uint16_t>(penX + 10);
  }
}

void ScatterGreetingSparks(Page& page) {
  for (uint16_t i = 0; i < kGreetingsSparks; ++i) page[driver::Random(62400)] = 250;
}

// One pass in offset order: the left and upper neighbours are already new,
// the right and lower ones still old; neighbours past either end of the
// screen count 0. The left neighbour of a row's first pixel is the last
// pixel of the row above, so the pass is one serial chain: the new left
// value is carried in a register.
void GlowPage(Page& page) {
  static constexpr uint8_t kNone[ScreenWidth] = {};
  uint8_t* p = page.data();
  uint32_t left = 0;
  for (uint32_t r = 0; r < ScreenHeight; ++r) {
    uint8_t* row = p + r * ScreenWidth;
    const uint8_t* above = r > 0 ? row - ScreenWidth : kNone;
    const uint8_t* below = r + 1 < ScreenHeight ? row + ScreenWidth : kNone;
    for (uint32_t c = 0; c + 1 < ScreenWidth; ++c) {
      left = Glow(row[c] + row[c + 1] + above[c] + below[c] + left);
      row[c] = static_cast<uint8_t>(left);
    }
    const uint32_t c = ScreenWidth - 1;
    const uint32_t right = r + 1 < ScreenHeight ? row[ScreenWidth] : 0;
    left = Glow(row[c] + right + above[c] + below[c] + left);
    row[c] = static_cast<uint8_t>(left);
  }
}

}  // namespace greetings
}  // namespace parts
