// Ring radius: along eight rays from the centre pixel, the step of the brightest value above
// the centre value; out of focus, a star images as a ring.
#include "focstat.h"

namespace focstat {

void ring(const Focstat& s, float* r, float cx, float cy) {
  static const int dir[8][3] = {{1, 0, 11}, {-1, 0, 11}, {0, 1, 11}, {0, -1, 11},
                                {1, 1, 8},  {1, -1, 8},  {-1, 1, 8}, {-1, -1, 8}};
  const int x0 = static_cast<int>(cx + 0.5f), y0 = static_cast<int>(cy + 0.5f);
  const float centre = value(s, x0, y0);
  int axis = 0, diag = 0;
  for (int d = 0; d < 8; ++d) {
    float top = centre;
    int best = 0;
    for (int k = 1; k <= dir[d][2]; ++k) {
      const float v = value(s, x0 + dir[d][0] * k, y0 + dir[d][1] * k);
      if (v > top) {
        top = v;
        best = k;
      }
    }
    (d < 4 ? axis : diag) += best;
  }
  *r = (static_cast<float>(axis) + 1.4142f * static_cast<float>(diag)) / 8;
}

}  // namespace focstat
