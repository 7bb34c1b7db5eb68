// Histogram peak and width: Gaussian-smoothed log-parabola fit anchored on the
// mode, with centroid and median fall-backs. The precision of every sum is part
// of the result (sky levels and seeings downstream depend on it): integer
// totals for the mode test, single precision elsewhere, double precision where
// a constant enters a comparison or a rounding. pgf's histat_ is the second
// form: the same steps (pgc/histat.h) in its own precisions, with more outputs.
#include <pgc/pgc.h>
#include <pgc/gauss.h>
#include <pgc/histat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace pgc {

void solve(float* a, float* b, int n) {
  gauss_solve<float>(
      n, [a](int r, int k) -> float& { return a[25 * r + k]; },
      [b](int i) -> float& { return b[i]; }, " Zero determinant from SOLVE\n");
}

void parbol(const float* a, int n, float* xpeak, float* sigma) {
  float m[25 * 25] = {};
  float b[25] = {};
  float sy = 0, sxy = 0, sx2y = 0, sx = 0, sx2 = 0, sx3 = 0, sx4 = 0;
  for (int x = 1; x <= n; ++x) {
    const float y = a[x];
    const std::int64_t x2 = static_cast<std::int64_t>(x) * x;
    sy += y;
    sxy += static_cast<float>(x) * y;
    sx2y += static_cast<float>(x2) * y;
    sx += static_cast<float>(x);
    sx2 += static_cast<float>(x2);
    sx3 += static_cast<float>(x2 * x);
    sx4 += static_cast<float>(x2 * x2);
  }
  m[25 * 1 + 1] = static_cast<float>(n);
  m[25 * 1 + 2] = sx;
  m[25 * 1 + 3] = sx2;
  m[25 * 2 + 1] = sx;
  m[25 * 2 + 2] = sx2;
  m[25 * 2 + 3] = sx3;
  m[25 * 3 + 1] = sx2;
  m[25 * 3 + 2] = sx3;
  m[25 * 3 + 3] = sx4;
  b[1] = sy;
  b[2] = sxy;
  b[3] = sx2y;
  solve(m, b, 3);
  const float c1 = b[2], c2 = b[3];
  if (c2 == 0.0f) {
    *xpeak = 0.0f;
    *sigma = 0.0f;
    return;
  }
  *xpeak = -c1 / (2.0f * c2);
  *sigma = static_cast<float>(std::sqrt(1.0 / std::fabs(2.0 * static_cast<double>(c2))));
}

namespace {

// The first form's counts: bins 0 .. m of the caller's array (bin 0 is read
// only as the 68 % width's starting bin).
struct Counts {
  const int* ihist;
  int m;
  int operator()(int k) const { return k >= 0 && k <= m ? ihist[k] : 0; }
};

// The first form's precisions.
struct Form {
  using Real = double;
  static constexpr bool any_count_mode = true;
  static float weight(int w, int d) {
    const double cexp = -0.5 / (static_cast<double>(w) * w), dd = d;
    return std::exp(static_cast<float>((cexp * dd) * dd));  // single-precision exponential
  }
  static float centroid(int c, int k) {
    return static_cast<float>(static_cast<std::int64_t>(c) * k);
  }
  static std::int64_t target(double v) { return histo::to_int(v); }
  static float log(float v) { return std::log(v); }
  static float root(float v) { return std::sqrt(v); }
  static void parbol(const float* y, int n, float* xpeak, float* sigma) {
    pgc::parbol(y, n, xpeak, sigma);
  }
};

}  // namespace

void histat(const int* ihist, float* xpeak, float* sigma, int n) {
  using namespace histo;
  Counts count{ihist, n};
  count.m = top_bin(count);
  if (count.m == 0) {  // no counts at all: a defined answer rather than a stray median
    *xpeak = 0.0f;
    *sigma = 1.0f;
    return;
  }
  const Totals t = totals_and_mode<Form>(count);
  const int med = median_bin(count, t.tf);
  const Kernel ker = make_kernel<Form>(t.tf, t.hmax, count.m);
  float fsig = 0.0f;
  const float xp = range_test(fit_peak<Form>(count, t.mode, ker, &fsig), med, count.m, ker.gs);
  *xpeak = xp;
  *sigma = std::max(std::min(half_width68<Form>(count, xp, t.tf), fsig), 1.0f);
}

void white_black_1(const short* map, int n1, int n2, float* peak, float* sigm, int* hist) {
  for (int b = 0; b < 32767; ++b) hist[b] = 0;
  const long long count = (n1 > 0 && n2 > 0) ? static_cast<long long>(n1) * n2 : 0;
  // The highest counted bin is kept as the samples come: a short list (one row
  // of a frame) must not pay for a scan of the whole histogram.
  unsigned top = 0;
  for (long long i = 0; i < count; ++i) {
    const unsigned b = static_cast<unsigned>(map[i] + 101);
    if (b <= 32766u) {
      ++hist[b];
      top = b > top ? b : top;
    }
  }
  const int m = static_cast<int>(top);
  if (m == 0) {  // nothing counted: no sky to report
    *peak = 0.0f;
    *sigm = 1.0f;
    return;
  }
  float xp, sg;
  histat(hist, &xp, &sg, m);
  *peak = xp - 100.0f;
  *sigm = sg;
}

void white_black(const short* map, int n1, int n2, float* peak, float* sigm) {
  // Kept from call to call (white_black_1 clears it): a new one each time would
  // be cleared twice and fault its pages in again.
  thread_local std::vector<int> hist(32767);
  white_black_1(map, n1, n2, peak, sigm, hist.data());
}

}  // namespace pgc
