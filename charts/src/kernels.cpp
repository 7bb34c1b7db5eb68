// Star and galaxy kernels of the star chart, and the two ways a kernel is placed.
#include <charts/kernels.h>
#include <charts/page.h>

#include <algorithm>
#include <cmath>

namespace charts {

// Fills p[d] with exp(-d²/(2s²)), so p[0] is 1, and stops once (d/s)² passes 80. The remaining
// entries keep what the caller put there, and every caller zero-fills them.
void gauss(double* p, int count, double s) {
  for (int d = 0; d < count; ++d) {
    double q = d == 0 ? 0 : (d / s) * (d / s);
    if (q > 80) break;
    p[d] = std::exp(-0.5 * q);
  }
}

// Maps the field width to a margin from 0 to 9, which callers subtract from kernel_half. For
// example, w_de 60 gives l = 25 and a margin of 4; w_de 120 or more gives l = 15 and a margin of
// 9. Wider fields therefore draw smaller kernels.
int kernel_margin(double w_de) {
  int l = static_cast<int>(35 - w_de * 20 / 120);
  if (l > 33) l = 33;
  if (l <= 14) l = 15;
  return (33 - l) / 2;
}

// Builds a round kernel over one quadrant (u, v ≤ 0) and mirrors each value into the other three.
// Stars brighter than magnitude 6 get a larger radius; for example, m = 4 multiplies r by 1.6.
void spot_kernel(Kernel& K, int b, double m, double r, double w, bool spikes) {
  double p[kernel_size] = {};
  if (m < 6) r *= 1 + 0.3 * (6 - m);
  double s = 0.5 + 0.25 * r;
  gauss(p, kernel_size, s);
  // The spike factor is at least 1, so spikes never dim the centre row and column.
  double sp = std::max((0.5 * s + 0.5) / std::sqrt(40 / w), 1.0);
  const int e = kernel_half - b;
  for (int u = -e; u <= 0; ++u)
    for (int v = -e; v <= 0; ++v) {
      int d = static_cast<int>(0.5 + std::sqrt(static_cast<double>(u * u + v * v)));
      // Adding 0.5 before truncation rounds 16·p, so the centre value is 16.
      double value = 0.5 + 16 * p[d];
      if (spikes && (u == 0 || v == 0)) value *= sp;
      auto k = static_cast<std::int16_t>(value);
      K.at(u, v) = K.at(u, -v) = K.at(-u, v) = K.at(-u, -v) = k;
    }
}

// Fields wider than 120 are drawn as a quarter-width field with stars 4 magnitudes fainter. The
// radius grows as the field or magnitude shrinks; for example, w = 60 and m = 10 give r = 6.
void star_kernel(Kernel& K, int kind, int b, double m, double w) {
  if (w > 120) {
    m += 4;
    w /= 4;
  }
  double p[kernel_size] = {};
  double r = 15 + 60 / w - m;
  const int e = kernel_half - b;
  // Kind -1 gives the spiked round kernel. Every other kind gives a sheared profile from u²−uv+v²,
  // filled for v ≤ 0 and mirrored through the centre.
  if (kind == -1) {
    spot_kernel(K, b, m, r, w, true);
  } else {
    double s = 1 + 0.2 * r;
    gauss(p, kernel_size, s);
    for (int v = -e; v <= 0; ++v)
      for (int u = -e; u <= e; ++u) {
        int d = static_cast<int>(0.5 + std::sqrt(static_cast<double>(u * u - u * v + v * v)));
        double value = 10 * p[d];
        // Faint non-zero values are raised to 1 so they stay visible, and strong ones are capped
        // at 9.
        if (value > 0.5 && value < 1) value = 1;
        if (value > 9) value = 9;
        auto k = static_cast<std::int16_t>(value);
        K.at(u, v) = K.at(-u, -v) = k;
      }
  }
}

// Sums the kernel into the grey map, skipping cells outside 0..510 on either axis.
void add_kernel(GreyMap& map, const Kernel& K, int x, int y, int b) {
  const int e = kernel_half - b;
  for (int v = -e; v <= e; ++v) {
    int row = y + v;
    if (row < 0 || row > 510) continue;
    for (int u = -e; u <= e; ++u) {
      int col = x + u;
      if (col < 0 || col > 510) continue;
      std::int16_t& m = map.at(col, row);
      m = static_cast<std::int16_t>(m + K.at(u, v));
    }
  }
}

// Unlike add_kernel, this keeps the larger of the page byte and the kernel value. It also flips
// the row (510 − y) and offsets by ik, jk, so that y counts upward on the chart.
void put_kernel(Page& page, const Kernel& K, int x, int y, int b) {
  const int e = kernel_half - b;
  for (int v = -e; v <= e; ++v) {
    int p = 510 - (y + v);
    if (p < 0 || p > 510) continue;
    for (int u = -e; u <= e; ++u) {
      int t = x + u;
      if (t < 0 || t > 510) continue;
      unsigned char& byte = page.at(Page::ik + t, Page::jk + p);
      if (byte < K.at(u, v)) byte = static_cast<unsigned char>(K.at(u, v));
    }
  }
}

// Records the magnitude in the range before summing the star into the map; g88 leaves the range
// alone.
void g89(GreyMap& map, MagRange& range, int kind, int x, int y, int b, double m, double w) {
  range.add(m);
  Kernel K;
  star_kernel(K, kind, b, m, w);
  add_kernel(map, K, x, y, b);
}

void g88(Page& page, int kind, int x, int y, int b, double m, double w) {
  Kernel K;
  star_kernel(K, kind, b, m, w);
  put_kernel(page, K, x, y, b);
}

}  // namespace charts
