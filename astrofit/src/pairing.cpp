// Nearest CCD star of each catalogue star, by a plain scan or a cell grid.
#include "astrofit/pairing.h"

#include <algorithm>
#include <cmath>

namespace astrofit {

static inline double dist(double x, double y, double u, double v) {
  double dx = x - u, dy = y - v;
  return std::sqrt(dx * dx + dy * dy);
}

void pair_scan(const double* x, const double* y, int nc, const double* wa, const double* wd, int nk,
               double radius, std::vector<int>& pick) {
  pick.assign(nk, -1);
  for (int p = 0; p < nk; ++p) {
    double best = radius;
    for (int k = 0; k < nc; ++k) {
      double d = dist(x[k], y[k], wa[p], wd[p]);
      if (d < best) {
        best = d;
        pick[p] = k;
      }
    }
  }
}

void pair_grid(const double* x, const double* y, int nc, const double* wa, const double* wd, int nk,
               double radius, std::vector<int>& pick) {
  pick.assign(nk, -1);
  if (nc <= 0 || !(radius > 0) || !std::isfinite(radius)) return;
  double x0 = x[0], x1 = x[0], y0 = y[0], y1 = y[0];
  for (int k = 1; k < nc; ++k) {
    x0 = std::min(x0, x[k]);
    x1 = std::max(x1, x[k]);
    y0 = std::min(y0, y[k]);
    y1 = std::max(y1, y[k]);
  }
  // Cells a little wider than the radius: a star within the radius is then
  // never more than one cell away, whatever the rounding of the division.
  // Wider still where the stars are few, about four cells a star (a search
  // then looks at two or three stars): cells of the radius over a whole frame
  // (670,000 at 5 pixels) cost more to clear than the pairing itself.
  const double side = std::max(x1 - x0, y1 - y0);
  double cell = std::max(radius * (1 + 1e-9), side / std::sqrt(4.0 * nc));
  double span = side / cell;
  if (!std::isfinite(span) || span > 1024) cell = side / 1024 + cell;
  int gx = (int)((x1 - x0) / cell) + 1, gy = (int)((y1 - y0) / cell) + 1;

  // Cell lists in ascending star order (counting sort keeps that order).
  std::vector<int> start((size_t)gx * gy + 1, 0), order(nc);
  std::vector<int> at(nc);
  for (int k = 0; k < nc; ++k) {
    int cx = std::min(gx - 1, (int)((x[k] - x0) / cell));
    int cy = std::min(gy - 1, (int)((y[k] - y0) / cell));
    at[k] = cy * gx + cx;
    ++start[at[k] + 1];
  }
  for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int k = 0; k < nc; ++k) order[fill[at[k]]++] = k;

  for (int p = 0; p < nk; ++p) {
    if (!std::isfinite(wa[p]) || !std::isfinite(wd[p])) continue;
    double fx = std::floor((wa[p] - x0) / cell), fy = std::floor((wd[p] - y0) / cell);
    if (fx < -1 || fx > gx || fy < -1 || fy > gy) continue;
    int cx = (int)fx, cy = (int)fy;
    double best = radius;
    int win = -1;
    for (int j = std::max(0, cy - 1); j <= std::min(gy - 1, cy + 1); ++j)
      for (int i = std::max(0, cx - 1); i <= std::min(gx - 1, cx + 1); ++i) {
        int c = j * gx + i;
        for (int q = start[c]; q < start[c + 1]; ++q) {
          int k = order[q];
          double d = dist(x[k], y[k], wa[p], wd[p]);
          if (d < best || (d == best && win >= 0 && k < win)) {
            best = d;
            win = k;
          }
        }
      }
    pick[p] = win;
  }
}

}  // namespace astrofit
