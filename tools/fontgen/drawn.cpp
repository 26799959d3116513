#include "fontgen/drawn.h"

#include <string_view>

namespace fontgen {
namespace {

// The box lines of a 16-row cell: a single vertical line is columns 3-4
// (18h), a double one columns 2-3 and 5-6 (36h); a single horizontal line is
// row 7, a double one rows 5 and 7. So every double or mixed box character is
// five row patterns: rows 0-4, row 5, row 6, row 7 and rows 8-15.
// Where a single line meets double ones it runs on to the far line of the
// pair, unless the pair goes straight on, where it stops at the near line;
// where two double lines meet, the outer lines join in a corner and the inner
// ones stop where they meet.
struct BoxBands {
  uint8_t code;
  uint8_t above, row5, row6, row7, below;
};

constexpr BoxBands kDoubleBoxes[] = {
    {0xB5, 0x18, 0xF8, 0x18, 0xF8, 0x18},  // ╡
    {0xB6, 0x36, 0x36, 0x36, 0xF6, 0x36},  // ╢
    {0xB7, 0x00, 0x00, 0x00, 0xFE, 0x36},  // ╖
    {0xB8, 0x00, 0xF8, 0x18, 0xF8, 0x18},  // ╕
    {0xB9, 0x36, 0xF6, 0x06, 0xF6, 0x36},  // ╣
    {0xBA, 0x36, 0x36, 0x36, 0x36, 0x36},  // ║
    {0xBB, 0x00, 0xFE, 0x06, 0xF6, 0x36},  // ╗
    {0xBC, 0x36, 0xF6, 0x06, 0xFE, 0x00},  // ╝
    {0xBD, 0x36, 0x36, 0x36, 0xFE, 0x00},  // ╜
    {0xBE, 0x18, 0xF8, 0x18, 0xF8, 0x00},  // ╛
    {0xC6, 0x18, 0x1F, 0x18, 0x1F, 0x18},  // ╞
    {0xC7, 0x36, 0x36, 0x36, 0x37, 0x36},  // ╟
    {0xC8, 0x36, 0x37, 0x30, 0x3F, 0x00},  // ╚
    {0xC9, 0x00, 0x3F, 0x30, 0x37, 0x36},  // ╔
    {0xCA, 0x36, 0xF7, 0x00, 0xFF, 0x00},  // ╩
    {0xCB, 0x00, 0xFF, 0x00, 0xF7, 0x36},  // ╦
    {0xCC, 0x36, 0x37, 0x30, 0x37, 0x36},  // ╠
    {0xCD, 0x00, 0xFF, 0x00, 0xFF, 0x00},  // ═
    {0xCE, 0x36, 0xF7, 0x00, 0xF7, 0x36},  // ╬
    {0xCF, 0x18, 0xFF, 0x00, 0xFF, 0x00},  // ╧
    {0xD0, 0x36, 0x36, 0x36, 0xFF, 0x00},  // ╨
    {0xD1, 0x00, 0xFF, 0x00, 0xFF, 0x18},  // ╤
    {0xD2, 0x00, 0x00, 0x00, 0xFF, 0x36},  // ╥
    {0xD3, 0x36, 0x36, 0x36, 0x3F, 0x00},  // ╙
    {0xD4, 0x18, 0x1F, 0x18, 0x1F, 0x00},  // ╘
    {0xD5, 0x00, 0x1F, 0x18, 0x1F, 0x18},  // ╒
    {0xD6, 0x00, 0x00, 0x00, 0x3F, 0x36},  // ╓
    {0xD7, 0x36, 0x36, 0x36, 0xFF, 0x36},  // ╫
    {0xD8, 0x18, 0xFF, 0x18, 0xFF, 0x18},  // ╪
};

// The solid triangles as pictures, '#' a lit pixel, eight characters a row.
struct Picture {
  uint8_t code;
  int height;
  std::string_view rows;
};

// clang-format off
constexpr Picture kPictures[] = {
    {0x10, 8,  // ►
     "#......."
     "###....."
     "#####..."
     "#######."
     "#####..."
     "###....."
     "#......."
     "........"},
    {0x11, 8,  // ◄
     ".......#"
     ".....###"
     "...#####"
     ".#######"
     "...#####"
     ".....###"
     ".......#"
     "........"},
    {0x1E, 8,  // ▲
     "........"
     "...##..."
     "..####.."
     ".######."
     "########"
     "........"
     "........"
     "........"},
    {0x1F, 8,  // ▼
     "........"
     "########"
     ".######."
     "..####.."
     "...##..."
     "........"
     "........"
     "........"},
    {0x10, 16,  // ►
     "........"
     "#......."
     "##......"
     "###....."
     "####...."
     "#####..."
     "######.."
     "#######."
     "######.."
     "#####..."
     "####...."
     "###....."
     "##......"
     "#......."
     "........"
     "........"},
    {0x11, 16,  // ◄
     "........"
     ".......#"
     "......##"
     ".....###"
     "....####"
     "...#####"
     "..######"
     ".#######"
     "..######"
     "...#####"
     "....####"
     ".....###"
     "......##"
     ".......#"
     "........"
     "........"},
    {0x1E, 16,  // ▲
     "........"
     "........"
     "........"
     "........"
     "...##..."
     "...##..."
     "..####.."
     "..####.."
     ".######."
     ".######."
     "########"
     "########"
     "........"
     "........"
     "........"
     "........"},
    {0x1F, 16,  // ▼
     "........"
     "........"
     "........"
     "........"
     "########"
     "########"
     ".######."
     ".######."
     "..####.."
     "..####.."
     "...##..."
     "...##..."
     "........"
     "........"
     "........"
     "........"},
};
// clang-format on

uint8_t RowBits(std::string_view row) {
  uint8_t bits = 0;
  for (size_t x = 0; x < 8 && x < row.size(); ++x) {
    if (row[x] == '#') bits |= static_cast<uint8_t>(0x80 >> x);
  }
  return bits;
}

bool DrawBox(int code, int height, std::vector<uint8_t>& glyph) {
  if (height != 16) return false;
  for (const BoxBands& box : kDoubleBoxes) {
    if (box.code != code) continue;
    for (int y = 0; y < 16; ++y) {
      glyph[y] = y < 5    ? box.above
                 : y == 5 ? box.row5
                 : y == 6 ? box.row6
                 : y == 7 ? box.row7
                          : box.below;
    }
    return true;
  }
  return false;
}

bool DrawPicture(int code, int height, std::vector<uint8_t>& glyph) {
  for (const Picture& picture : kPictures) {
    if (picture.code != code || picture.height != height) continue;
    for (int y = 0; y < height; ++y) glyph[y] = RowBits(picture.rows.substr(y * 8, 8));
    return true;
  }
  return false;
}

// The blanks (00h, FFh) and the half blocks ▄ ▌ ▐ ▀.
bool DrawBlock(int code, int height, std::vector<uint8_t>& glyph) {
  const int half = height / 2;
  for (int y = 0; y < height; ++y) {
    switch (code) {
      case 0x00:
      case 0xFF: glyph[y] = 0x00; break;
      case 0xDC: glyph[y] = y >= half ? 0xFF : 0x00; break;
      case 0xDD: glyph[y] = 0xF0; break;
      case 0xDE: glyph[y] = 0x0F; break;
      case 0xDF: glyph[y] = y < half ? 0xFF : 0x00; break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

bool DrawnGlyph(int code, int height, std::vector<uint8_t>& glyph) {
  glyph.assign(height, 0);
  return DrawBlock(code, height, glyph) || DrawBox(code, height, glyph) ||
         DrawPicture(code, height, glyph);
}

}  // namespace fontgen
