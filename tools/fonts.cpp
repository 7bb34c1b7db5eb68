// Stand-ins for the bitmap fonts of the Chinese text: "han.24" and "han.48" of
// the real sizes and layouts, each glyph a pattern that a test can recognise:
// a full top row, the upper half of the left column, the bottom-right pixel,
// and the glyph's index in binary (13 bits, most significant first, ink = 1)
// in columns 4 to 16 of the row three quarters down.
#include <plotext/hanfile.h>

#include <string>

#include "synth.h"
#include "util.h"

namespace synth {

namespace {

// Ink of font pixel (column i, row r), both from 1, of glyph g in an n x n font.
bool ink(int g, int n, int i, int r) {
  if (r == 1) return true;
  if (i == 1 && r <= n / 2) return true;
  if (i == n && r == n) return true;
  if (r == 3 * n / 4 && i >= 4 && i <= 16) return (g >> (16 - i)) & 1;
  return false;
}

std::string font(const plotext::HanFile& file) {
  std::string f(file.record, '\0');
  const int n = file.n;
  for (int g = 1; g <= plotext::kHanGlyphs; ++g)
    for (int r = 1; r <= n; ++r)
      for (int i = 1; i <= n; ++i)
        if (ink(g, n, i, r)) plotext::han_ink(f, file, g, i, r);
  return f;
}

}  // namespace

int run_fonts(int argc, char** argv) {
  std::string dir;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--dir" && i + 1 < argc)
      dir = argv[++i];
    else
      return fail("unknown option " + a);
  }
  if (dir.empty()) return fail("fonts needs --dir DIR");
  std::string err;
  if (!write_file_atomic(dir + "/han.24", font(plotext::han24_file), err) ||
      !write_file_atomic(dir + "/han.48", font(plotext::han48_file), err))
    return fail(err);
  return 0;
}

}  // namespace synth
