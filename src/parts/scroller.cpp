// A tall one-bit picture of personal greetings in an unreadable hand scrolls
// up the screen, faded at both edges and flashing on the beat.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "display/font.h"
#include "driver/music_time.h"
#include "driver/random.h"
#include "parts/part_loop.h"
#include "parts/parts.h"
#include "parts/scroller_internal.h"

namespace parts {
namespace scroller {
namespace {

// Each byte of the bitmap as eight pixel masks (FFh for a set bit), leftmost first.
using PixelMasks = std::array<std::array<uint8_t, 8>, 256>;
const PixelMasks& Masks();

}  // namespace
}  // namespace scroller

// Draws the whole picture once and then moves a 200-row window down it, one row a frame. The
// bitmap never changes during the run: the flash comes from reloading the palette, the fade at the
// edges from the pixel values.
void ScrollerPart(int32_t endTime) {
  using namespace scroller;
  part_loop::StartOnBlankScreen();
  auto text = std::make_unique<uint8_t[]>(kScrollerBufferSize);
  std::memcpy(text.get(), ScrollerText, kScrollerTextBytes + 1);  // with its end mark
  auto bitmap = std::make_unique<uint8_t[]>(kScrollBitmapBytes);
  BuildScrollBitmap(bitmap.get(), text.get(), display::RomFont8x8);
  // Fills the mask table before the loop; otherwise the first DrawScrollerRows would build it in
  // the middle of a frame.
  Masks();
  int16_t level = 0;
  uint16_t scroll = 0;
  uint16_t key = 0;
  uint8_t palette[768];
  // The music is tested before the key, the end of the picture last.
  while (part_loop::BeforeEnd(endTime) && key != display::EscKey && scroll < kScrollerFrames) {
    // The loop tests this key before the next frame, so the frame that reads Escape is still drawn
    // and shown.
    key = part_loop::ReadFrameKey();
    BuildScrollerPalette(palette, level);
    display::SetPalette(palette);
    // Stepped after the palette is set, so a beat found here shows one frame later. Level 0 keeps
    // the picture black until the first beat.
    level = NextBrightness(level, driver::GetMusicTime());
    DrawScrollerRows(*display::WorkScreen, bitmap.get(), scroll);
    display::WaitRetrace();
    display::FlipChanged();
    display::ClearWorkScreen();
    ++scroll;
  }
}

namespace scroller {

// Blank lines are runs of 01h; the listing ends with code 26 on a line of its own.
const char ScrollerText[] =
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"  // lines 0-12
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"  // lines 13-25
    "             PERSONAL GREETS"
    "\x01\x01"
    " From Cobalt Heron:"
    "\x01\x01\x01\x01\x01\x01\x01\x01"  // 29-35 empty, the scribble
    " From Quillwort:"
    "\x01\x01\x01\x01\x01\x01\x01\x01"  // 37-43 empty, the scribble
    " From Ferro Lunde:"
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"  // 45-93 empty, the scribble
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
    "       mov dx,3dah"
    "\x01"
    "@@759:"
    "\x01"
    "       in al,dx"
    "\x01"
    "       test al,8"
    "\x01"
    "       jne @@759"
    "\x01"
    "@@760:"
    "\x01"
    "       in al,dx"
    "\x01"
    "       test al,8"
    "\x01"
    "       je @@760"
    "\x01"
    "       loop @@743"
    "\x01"
    "       mov ax,03h"
    "\x01"
    "       int 10h"
    "\x01"
    "       push 0b800h"
    "\x01"
    "       pop es"
    "\x01"
    "       mov si,offset Credits"
    "\x01"
    "       mov cx,1000"
    "\x01"
    "       rep stosd"
    "\x01"
    "       mov ax,4c00h"
    "\x01"
    "       int 21h"
    "\x01"
    "end    demo"
    "\x01"
    "\x1A"
    "\x01";

// sizeof counts the literal's closing zero, which ScrollerPart copies along and DrawScrollerText
// needs to stop at.
static_assert(sizeof(ScrollerText) == kScrollerTextBytes + 1);

namespace {

using display::Page;
using driver::Random;

constexpr uint16_t kLineBytes = 8 * kScrollRowBytes;  // 320

// Works in groups of four pixels, two to a byte, starting at group 5, which is pixel 20. The gap
// is drawn once per group, the pattern anew for each of the three rows.
void DrawScribbleLine(uint8_t* bitmap, uint16_t firstRow) {
  const uint16_t lastGroup = static_cast<uint16_t>(65 + Random(4));
  for (uint16_t g = 5; g <= lastGroup; ++g) {
    if (Random(8) == 0) continue;  // a gap in all three rows
    for (uint16_t r = 0; r < 3; ++r) {
      const uint8_t v = static_cast<uint8_t>(Random(8));
      uint8_t& byte = bitmap[(firstRow + r) * kScrollRowBytes + g / 2];
      // An even group is the high half of its byte, an odd one the low half: g = 5 goes to the low
      // half of byte 2. Adding joins the halves correctly only while this half is still 0, so
      // scribble must stay off the text. The first block ends at row 238 + 5 * 8 + 2 = 280, and
      // the next text starts at row 288.
      byte = static_cast<uint8_t>(byte + ((g & 1) == 0 ? v << 4 : v));
    }
  }
}

const PixelMasks& Masks() {
  static const PixelMasks masks = [] {
    PixelMasks m{};
    for (int b = 0; b < 256; ++b) {
      for (int k = 0; k < 8; ++k) m[b][k] = (b & (0x80 >> k)) != 0 ? 0xFF : 0;
    }
    return m;
  }();
  return masks;
}

}  // namespace

// A line may hold at most 40 characters. The index is not checked against the row width, so a 41st
// glyph would start in column 0 one pixel row lower, over the line's first glyph.
void DrawScrollerText(uint8_t* bitmap, const uint8_t* text, const uint8_t* font) {
  uint16_t lineStart = 0;
  uint16_t index = 0;
  for (; *text != 0; ++text) {
    if (*text == 1) {
      lineStart = static_cast<uint16_t>(lineStart + kLineBytes);
      index = lineStart;
      continue;
    }
    // Seven bits keep the glyph number below 128, so the font needs 128 * 8 = 1024 bytes.
    const uint8_t* glyph = font + (*text & 0x7F) * 8;
    for (uint16_t j = 0; j < 8; ++j) bitmap[index + j * kScrollRowBytes] = glyph[j];
    ++index;
  }
}

void DrawScribble(uint8_t* bitmap) {
  for (const ScribbleBlock& block : kScribbleBlocks) {
    for (uint16_t j = 0; j < block.lines; ++j) {
      DrawScribbleLine(bitmap, static_cast<uint16_t>(block.firstRow + 5 * j));
    }
  }
}

void BuildScrollBitmap(uint8_t* bitmap, const uint8_t* text, const uint8_t* font) {
  // Must come first: the text writes only the bytes under its glyphs, and the scribble adds to
  // what is there.
  std::memset(bitmap, 0, kScrollBitmapBytes);
  DrawScrollerText(bitmap, text, font);
  DrawScribble(bitmap);
}

void BuildScrollerPalette(uint8_t* palette, int16_t level) {
  for (int i = 0; i < 256; ++i) {
    // Red and green get five sixths of the blue, which tints the picture. At level 32, entry 255
    // gives 212 * 32 / 64 = 106 for them and 127 for blue.
    const int32_t grey = std::min<int32_t>((5 * i / 6) * level / 64, 255);
    palette[i * 3 + 0] = static_cast<uint8_t>(grey);
    palette[i * 3 + 1] = static_cast<uint8_t>(grey);
    palette[i * 3 + 2] = static_cast<uint8_t>(std::min<int32_t>(i * level / 64, 255));
  }
}

int16_t NextBrightness(int16_t level, uint32_t t) {
  // A multiple of 4 sets 48, and the next line makes it 47 at once. The level holds there while t
  // stays on that row, then loses one a frame down to 32. A level of 32 or less is left alone, so
  // the starting 0 lasts until the first beat.
  if (t % 4 == 0) level = 48;
  if (level > 32) --level;
  return level;
}

uint8_t RowShade(uint16_t row) {
  // Row 0 gives 0 and row 199 gives 4; rows 64 to 136 reach the cap of 255.
  const uint16_t edge = std::min<uint16_t>(row, static_cast<uint16_t>(200 - row));
  return static_cast<uint8_t>(std::min(4 * edge, 255));
}

void DrawScrollerRows(Page& page, const uint8_t* bitmap, uint16_t scroll) {
  const PixelMasks& masks = Masks();
  uint8_t* out = page.data();
  for (uint16_t r = 0; r < display::ScreenHeight; ++r) {
    const uint8_t shade = RowShade(r);
    // The last frame has scroll 999 and reads up to row 999 + 199 = 1198, inside the 1200 rows of
    // the bitmap.
    const uint8_t* row = bitmap + (scroll + r) * kScrollRowBytes;
    for (uint16_t b = 0; b < kScrollRowBytes; ++b) {
      const std::array<uint8_t, 8>& mask = masks[row[b]];
      // A set bit becomes the row's shade as a palette index and a clear bit becomes 0, so one
      // palette load changes the brightness of the whole picture.
      for (int k = 0; k < 8; ++k) out[k] = mask[k] & shade;
      out += 8;
    }
  }
}

}  // namespace scroller
}  // namespace parts
