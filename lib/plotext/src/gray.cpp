// Grey-scale display of a 16-bit image: rows of colour indices on the X
// window and QGIF, halftone cells on the printer devices.
#include <plotext/plotext.h>

#include <devices/drivers.h>

#include "pglib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace plotext {
namespace {

// The viewport in device pixels and the image pixels per device pixel.
struct Geometry {
  int ix1, iy1, ix2, iy2;
  float sx, sy;
};

Geometry geometry(int nx1, int nx2, int ny1, int ny2) {
  float x1, x2, y1, y2, X1, Y1, X2, Y2;
  pgqwin_(&x1, &x2, &y1, &y2);
  static const int world = 0;
  grtxy0_(&world, &x1, &y1, &X1, &Y1);
  grtxy0_(&world, &x2, &y2, &X2, &Y2);
  return {nint(X1),
          nint(Y1),
          nint(X2),
          nint(Y2),
          static_cast<float>(nx2 - nx1) / (X2 - X1),
          static_cast<float>(ny2 - ny1) / (Y2 - Y1)};
}

// Position along one axis of the image for device pixel k: the first index
// (kept inside 1..n) and the fraction of the way to the second.
struct Axis {
  int j, j2;
  float f;
};

// The corners' rounding can carry the first index past the sub-range, and the
// second one past the image: both are kept inside it. The fraction is the
// remainder of s divided by 1 (exact as s less its truncation).
Axis axis(int k, int k1, float scale, int first, int n) {
  const float s = static_cast<float>(k - k1) * scale;
  const float whole = std::trunc(s);
  const int j = std::clamp(first + static_cast<int>(whole), 1, n);
  return {j, std::clamp(j + 1, 1, n), s - whole};
}

// Bilinear sample of map(n1, ...) between columns a and rows b.
float sample(const int16_t *map, int n1, const Axis &a, const Axis &b) {
  auto m = [&](int i, int r) {
    return static_cast<float>(map[static_cast<long>(r - 1) * n1 + (i - 1)]);
  };
  return (1 - a.f) * (1 - b.f) * m(a.j, b.j) + (1 - a.f) * b.f * m(a.j, b.j2) +
         a.f * (1 - b.f) * m(a.j2, b.j) + a.f * b.f * m(a.j2, b.j2);
}

constexpr int kRecord = 898;  // pixels a row record holds

}  // namespace
}  // namespace plotext

extern "C" {

void pg_xw_gray__(const int16_t *map, const int *n1, const int *n2, const int *nx1, const int *nx2,
                  const int *ny1, const int *ny2, const float *black, const float *white) {
  using namespace plotext;
  char type[2];
  device_type(type);
  const bool xw = type[0] == 'X' && type[1] == 'W';
  // Colour indices the device has: 16 (black) to 99 (white) at most.
  int ci1 = 0, ci2 = 0;
  pgqcol_(&ci1, &ci2);
  const int top = std::min(99, ci2), bottom = std::min(16, top);
  const Geometry g = geometry(*nx1, *nx2, *ny1, *ny2);
  const float k = 84.0f / (*white - *black);
  float rbuf[2 + kRecord];
  char chr[1] = {' '};
  int lchr = 0;
  static const int op = 26, mode = 1;
  auto send = [&](int count) {
    int nbuf = 2 + count;
    if (xw) {
      xwdriv_(&op, rbuf, &nbuf, chr, &lchr, &mode, 1);
      pgebuf_();
    } else {
      qgdriv_(&op, rbuf, &nbuf, chr, &lchr, 1);
    }
  };
  // The columns' sample positions are the same on every row.
  std::vector<Axis> cols;
  for (int ix = g.ix1; ix <= g.ix2; ++ix) cols.push_back(axis(ix, g.ix1, g.sx, *nx1, *n1));
  for (int iy = g.iy1; iy <= g.iy2; ++iy) {
    const Axis row = axis(iy, g.iy1, g.sy, *ny1, *n2);
    // A row longer than the record goes in pieces, each starting where the last ended.
    int ix = g.ix1;
    do {
      rbuf[0] = static_cast<float>(ix);
      rbuf[1] = static_cast<float>(iy);
      int count = 0;
      for (; ix <= g.ix2 && count < kRecord; ++ix, ++count) {
        const float v = sample(map, *n1, cols[static_cast<std::size_t>(ix - g.ix1)], row);
        // Limited before rounding: a level that is no number shows black.
        const float raw = (v - *black) * k;
        const int level = !(raw >= 1) ? 1 : raw > 84 ? 84 : nint(raw);
        rbuf[2 + count] = static_cast<float>(std::clamp(level + 15, bottom, top));
      }
      send(count);
    } while (ix <= g.ix2);
  }
}

void pg_hp_gray__(const int16_t *map, const int *n1, const int *n2, const int *nx1, const int *nx2,
                  const int *ny1, const int *ny2, const float *white, const float *black,
                  const int *irat) {
  using namespace plotext;
  char type[2];
  device_type(type);
  auto driver = type[0] == 'H' ? hpdriv_ : type[0] == 'L' ? lhdriv_ : qpdriv_;
  const int h = *irat >= 2 ? 3 : 2;
  const float levels = *irat >= 2 ? 18.0f : 8.0f;
  const float k = levels / (*black - *white);
  const Geometry g = geometry(*nx1, *nx2, *ny1, *ny2);
  const int xdir = g.ix2 > g.ix1 ? 1 : -1, ydir = g.iy2 > g.iy1 ? 1 : -1;
  char chr[1] = {' '};
  int lchr = 1;
  static const int op = 28;
  int stagger = -1;
  for (int x = g.ix1 + xdir * h; xdir > 0 ? x <= g.ix2 - 1 : x >= g.ix2 + 1; x += xdir * h) {
    stagger = -stagger;
    const int o = stagger > 0 ? h : 0;
    for (int y = g.iy1 + ydir * o; ydir > 0 ? y <= g.iy2 - 1 : y >= g.iy2 + 1; y += ydir * 2 * h) {
      const float v =
          sample(map, *n1, axis(x, g.ix1, g.sx, *nx1, *n1), axis(y, g.iy1, g.sy, *ny1, *n2));
      float rbuf[6] = {
          static_cast<float>(x), static_cast<float>(y), (v - *white) * k, levels, 0, 0};
      int nbuf = 6;
      driver(&op, rbuf, &nbuf, chr, &lchr, 1);
    }
  }
}

void pgxgray_(const int16_t *map, const int *n1, const int *n2, const int *nx1, const int *nx2,
              const int *ny1, const int *ny2, const float *white, const float *black,
              const int *irat) {
  using namespace plotext;
  char type[2];
  device_type(type);
  if (!(*nx1 < *nx2 && *ny1<*ny2 && * n1> 1 && *n2 > 1 && !(*white == *black))) {
    std::printf(
        "\n"
        " bad parameter for \"pg_gray\"\n"
        " pg_gray(map,n1,n2,nx1,nx2,ny1,ny2,white,black,irat)\n"
        "         INTEGER*2 map(n1,n2)\n"
        "         INTEGER nx1,nx2,ny1,ny2      ! X,Y range\n"
        "         REAL white,black             ! gray cutoff\n"
        "         INTEGER irat         !for \"HP\" only, =1 or 2\n");
    std::fflush(stdout);
    std::exit(0);
  }
  const auto is = [&](char a, char b) { return type[0] == a && type[1] == b; };
  if (is('X', 'W') || is('Q', 'G')) pg_xw_gray__(map, n1, n2, nx1, nx2, ny1, ny2, black, white);
  if (is('H', 'P') || is('L', 'H') || is('Q', 'P'))
    pg_hp_gray__(map, n1, n2, nx1, nx2, ny1, ny2, white, black, irat);
}
}
