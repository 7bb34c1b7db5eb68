// Layout of the bitmap font files "han.24" and "han.48" of the Chinese text,
// shared by the routines that read them and the tools that write them.
#ifndef PLOTEXT_HANFILE_H
#define PLOTEXT_HANFILE_H

#include <cstddef>
#include <string>

namespace plotext {

inline constexpr int kHanGlyphs = 8178;  // 87 rows of 94 cells, glyph g from 1

struct HanFile {
  int n;                    // glyph size in font pixels (n x n)
  std::size_t glyph_bytes;  // bytes of one glyph
  std::size_t record;       // bytes the routines read from the file
  const char *name;         // file name in the font folder
};

inline constexpr HanFile han24_file{24, 72, 589312, "han.24"};
inline constexpr HanFile han48_file{48, 288, 2355200, "han.48"};

// Byte of font pixel (column i, row r), both from 1 and row 1 at the top, of
// glyph g: "han.24" three bytes a row; "han.48" six bands of 48 bytes, a band
// eight columns, one byte a row. Bit 7 of a byte is its leftmost column.
inline std::size_t han_byte(const HanFile &f, int g, int i, int r) {
  const std::size_t glyph = static_cast<std::size_t>(g - 1) * f.glyph_bytes;
  return f.n == 24 ? glyph + static_cast<std::size_t>(r - 1) * 3 + (i - 1) / 8
                   : glyph + static_cast<std::size_t>((i - 1) / 8) * 48 + (r - 1);
}

inline unsigned char han_bit(int i) { return static_cast<unsigned char>(0x80u >> ((i - 1) % 8)); }

// Inks font pixel (i, r) of glyph g in the image of a whole file; bytes past
// the record are dropped (the last "han.48" glyph does not fit in it).
inline void han_ink(std::string &file, const HanFile &f, int g, int i, int r) {
  const std::size_t at = han_byte(f, g, i, r);
  if (at < file.size())
    file[at] = static_cast<char>(static_cast<unsigned char>(file[at]) | han_bit(i));
}

}  // namespace plotext

#endif  // PLOTEXT_HANFILE_H
