// Centre of a star image: first moments of the sky-subtracted column and row sums of the
// 19 x 19 box about the start position, in single precision, without iteration.
#include "focstat.h"

namespace focstat {

bool box_inside(long x, long y) {
  return x - kHalf >= 0 && x + kHalf < kCols && y - kHalf >= 0 && y + kHalf < kRows;
}

void center(const Focstat& s, int x, int y, float* cx, float* cy, float sky) {
  constexpr int n = 2 * kHalf + 1;
  float col[n] = {}, row[n] = {};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      col[i] += value(s, x - kHalf + i, y - kHalf + j) - sky;
      row[i] += value(s, x - kHalf + j, y - kHalf + i) - sky;
    }
  float mx = 0, my = 0, sx = 0, sy = 0;
  for (int i = 0; i < n; ++i) {
    mx += static_cast<float>(i - kHalf) * col[i];
    sx += col[i];
    my += static_cast<float>(i - kHalf) * row[i];
    sy += row[i];
  }
  *cx = static_cast<float>(x) + mx / sx;
  *cy = static_cast<float>(y) + my / sy;
}

}  // namespace focstat
