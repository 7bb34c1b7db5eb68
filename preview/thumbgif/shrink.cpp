// Shrinking by whole blocks of i8 x i8 pixels, the rows read a piece at a time.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include <pgc/byteorder.h>
#include <preview/preview.h>

#include "thumbgif.h"

namespace thumb {

namespace {

// Adds (pixel - d) - sky of columns first to last - 1 to their column sums.
// Wider vectors where the processor has them: this loop is most of the work.
__attribute__((target_clones("avx2", "default"))) void addrow(const float* row, int first, int last,
                                                              float d, float sky, double* colsum) {
  for (int c = first; c < last; ++c) colsum[c] += (row[c] - d) - sky;
}

// The same on floats as the file stores them (big-endian): the byte order is
// turned here rather than in a pass of its own.
__attribute__((target_clones("avx2", "default"))) void addrow_be(const unsigned char* row,
                                                                 int first, int last, float d,
                                                                 float sky, double* colsum) {
  for (int c = first; c < last; ++c)
    colsum[c] += (pgc::load_be32f(row + 4 * static_cast<std::size_t>(c)) - d) - sky;
}

}  // namespace

bool shrink(thumbgif& t) {
  // Only whole blocks: a partial block at the right or top edge would not fit
  // the picture's width and would shear every row after it.
  const int w = t.naxis1 / t.i8, h = t.naxis2 / t.i8, i8 = t.i8, used = w * i8;
  const double div = t.kind == ordinary ? double(i8) * i8 : t.kind == bias ? 10.0 : 1.0;
  // Levelled quadrants end at these rows and columns; an odd last row or column is in none.
  const int qr = t.naxis2 / 2, qc = t.naxis1 / 2;
  // Block rows per read: about a megabyte of the file.
  const int per = std::max(1, (1 << 20) / (i8 * t.naxis1 * (t.bitpix == 16 ? 2 : 4)));
  t.pic.resize(static_cast<std::size_t>(w) * h);
  t.colsum.assign(static_cast<std::size_t>(used), 0.0);
  // Floats read from the file stay as stored until they are summed.
  const bool stored = !t.whole && t.bitpix != 16;
  const float* rows = nullptr;
  const unsigned char* raw = nullptr;
  for (int br = 0; br < h; ++br) {
    if (br % per == 0) {
      const int n = std::min(per, h - br) * i8;
      if (stored ? !(raw = getraw(t, br * i8, n)) : !(rows = getrows(t, br * i8, n))) return false;
    }
    for (int i = 0; i < i8; ++i) {
      const int r = br * i8 + i;
      const std::size_t at = static_cast<std::size_t>((br % per) * i8 + i) * t.naxis1;
      const int q = r < qr ? 0 : r < 2 * qr ? 2 : -1;
      const float dl = q < 0 ? 0 : t.levels[q], dr = q < 0 ? 0 : t.levels[q + 1];
      const int c1 = std::min(qc, used), c2 = std::min(2 * qc, used);
      if (stored) {
        addrow_be(raw + 4 * at, 0, c1, dl, t.sky, t.colsum.data());
        addrow_be(raw + 4 * at, c1, c2, dr, t.sky, t.colsum.data());
        addrow_be(raw + 4 * at, c2, used, 0, t.sky, t.colsum.data());
      } else {
        addrow(rows + at, 0, c1, dl, t.sky, t.colsum.data());
        addrow(rows + at, c1, c2, dr, t.sky, t.colsum.data());
        addrow(rows + at, c2, used, 0, t.sky, t.colsum.data());
      }
    }
    unsigned char* out = t.pic.data() + static_cast<std::size_t>(br) * w;
    for (int bc = 0; bc < w; ++bc) {
      double s = 0;
      for (int c = bc * i8; c < (bc + 1) * i8; ++c) s += t.colsum[c];
      out[bc] = preview::grey(s / div);
    }
    std::fill(t.colsum.begin(), t.colsum.end(), 0.0);
  }
  return true;
}

}  // namespace thumb
