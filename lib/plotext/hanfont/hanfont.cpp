// Build tool: the bitmap fonts "han.24" and "han.48" of the Chinese text,
// rendered from an outline font. Every GB2312 position holds its character
// (the row-cell code turned into Unicode); positions GB2312 leaves empty, or
// that the outline font lacks, stay blank.
//
//   hanfont OUTLINE_FONT DIR     writes DIR/han.24 and DIR/han.48
#include <plotext/hanfile.h>

#include <mosaic/files.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Unicode character of GB2312 row and cell (both from 1), 0 for none.
uint32_t unicode(iconv_t cd, int row, int cell) {
  char in[2] = {static_cast<char>(0xa0 + row), static_cast<char>(0xa0 + cell)};
  unsigned char out[8];
  char *ip = in, *op = reinterpret_cast<char *>(out);
  size_t il = sizeof in, ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || ol != 4) return 0;
  return uint32_t(out[0]) << 24 | uint32_t(out[1]) << 16 | uint32_t(out[2]) << 8 | out[3];
}

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Draws character u as glyph g: the outline rendered without grey levels, as a
// bitmap font is; its advance centred in the cell (full-width characters fill
// it); the baseline 5/6 of the cell down, where the ideographs fill it; ink
// that would stick out moved inside as far as its size allows, the rest cut.
// False when the outline font has no such character.
bool draw(FT_Face face, const plotext::HanFile &f, int g, uint32_t u, std::string &file) {
  const int n = f.n;
  if (FT_Get_Char_Index(face, u) == 0 ||
      FT_Load_Char(face, u, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
    return false;
  const FT_GlyphSlot s = face->glyph;
  const FT_Bitmap &b = s->bitmap;
  auto ink = [&](int x, int y) {
    const unsigned char *row = b.buffer + static_cast<long>(y) * b.pitch;
    return b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x] >= 128;
  };
  int x0 = int(b.width), x1 = -1, y0 = int(b.rows), y1 = -1;  // the ink's box
  for (int y = 0; y < int(b.rows); ++y)
    for (int x = 0; x < int(b.width); ++x)
      if (ink(x, y)) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return true;  // a blank character (the ideographic space)
  const int pen = floor_div(n * 64 - int(s->advance.x) + 64, 128);
  int left = pen + s->bitmap_left + x0, top = 5 * n / 6 - s->bitmap_top + y0;
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (left + w > n) left = n - w;
  if (left < 0) left = 0;
  if (top + h > n) top = n - h;
  if (top < 0) top = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const int i = left + x - x0 + 1, r = top + y - y0 + 1;
      if (i <= n && r <= n && ink(x, y)) plotext::han_ink(file, f, g, i, r);
    }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hanfont OUTLINE_FONT DIR\n");
    return 1;
  }
  const iconv_t cd = iconv_open("UTF-32BE", "GB2312");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("hanfont: iconv GB2312");
    return 1;
  }
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, argv[1], 0, &face) != 0) {
    std::fprintf(stderr, "hanfont: cannot read the outline font %s\n", argv[1]);
    return 1;
  }
  for (const plotext::HanFile &f : {plotext::han24_file, plotext::han48_file}) {
    if (FT_Set_Pixel_Sizes(face, 0, f.n) != 0) {
      std::fprintf(stderr, "hanfont: %s has no %d-pixel size\n", argv[1], f.n);
      return 1;
    }
    std::string file(f.record, '\0');
    int drawn = 0, lacking = 0;
    for (int g = 1; g <= plotext::kHanGlyphs; ++g) {
      const uint32_t u = unicode(cd, (g - 1) / 94 + 1, (g - 1) % 94 + 1);
      if (u == 0) continue;
      (draw(face, f, g, u, file) ? drawn : lacking)++;
    }
    const std::string path = std::string(argv[2]) + "/" + f.name;
    if (!mosaic::write_file(path, file)) {
      std::fprintf(stderr, "hanfont: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf(
        "hanfont: %s: %d characters%s\n", path.c_str(), drawn,
        lacking ? (", " + std::to_string(lacking) + " not in the outline font").c_str() : "");
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  iconv_close(cd);
  return 0;
}
