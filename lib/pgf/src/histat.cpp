// Second form of the histogram sky statistics: the estimator with mode,
// maximum count and mean as extra outputs and a guard for empty histograms;
// the steps of pgc's histat (pgc/histat.h), each in this form's own precision.
#include <pgf/pgf.h>
#include <pgc/gauss.h>
#include <pgc/histat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kBins = 32867;  // bins 1 .. 32867: samples -100 .. 32766
constexpr int kLd = 25;       // leading dimension of the solve_ matrix
constexpr float kNone = -9999.0f;

// One table for all calls, cleared at the start of every call.
std::array<std::int32_t, kBins> g_hist;

inline float &at(float *a, int r, int k) { return a[(r - 1) + kLd * (k - 1)]; }

}  // namespace

extern "C" void solve_(float *a, float *b, const int *np) {
  pgc::gauss_solve<float>(
      *np, [a](int r, int k) -> float & { return at(a, r, k); },
      [b](int i) -> float & { return b[i - 1]; }, "  Zero determinant from SOLVE\n");
}

extern "C" void parbol_(const float *a, const int *np, float *xpeak, float *sigma) {
  float m[kLd * kLd] = {};
  float b[kLd] = {};
  float sy = 0, sxy = 0, sx2y = 0, sx = 0, sx2 = 0, sx3 = 0, sx4 = 0;
  for (int i = 1; i <= *np; ++i) {
    const float x = static_cast<float>(i);
    const float x2 = x * x;
    const float y = a[i - 1];
    sy += y;
    sxy += x * y;
    sx2y += x2 * y;
    sx += x;
    sx2 += x2;
    sx3 += x2 * x;
    sx4 += x2 * x2;
  }
  at(m, 1, 1) = static_cast<float>(*np);
  at(m, 1, 2) = sx;
  at(m, 1, 3) = sx2;
  at(m, 2, 1) = sx;
  at(m, 2, 2) = sx2;
  at(m, 2, 3) = sx3;
  at(m, 3, 1) = sx2;
  at(m, 3, 2) = sx3;
  at(m, 3, 3) = sx4;
  b[0] = sy;
  b[1] = sxy;
  b[2] = sx2y;
  int three = 3;
  solve_(m, b, &three);
  const float c1 = b[1], c2 = b[2];
  if (c2 == 0.0f) {
    *xpeak = 0.0f;
    *sigma = 0.0f;
    return;
  }
  *xpeak = -c1 / (2.0f * c2);
  const float q = 1.0f / (std::fabs(c2) + std::fabs(c2));
  *sigma = static_cast<float>(std::sqrt(static_cast<double>(std::max(q, 0.0f))));
}

namespace {

// The caller's counts, bins 1 .. m (ihist[0] holds bin 1); bins outside read
// as empty (a peak near m can ask for bin m + 1).
struct Counts {
  const int *ihist;
  int m;  // highest bin in use
  std::int32_t operator()(int k) const { return k >= 1 && k <= m ? ihist[k - 1] : 0; }
};

// This form's precisions.
struct Form {
  using Real = float;
  static constexpr bool any_count_mode = false;
  static float weight(int w, int d) {
    const float c = 0.5f / static_cast<float>(w * w), dd = static_cast<float>(d);
    return static_cast<float>(std::exp(-static_cast<double>(dd * dd * c)));
  }
  static float centroid(std::int32_t c, int k) {
    return static_cast<float>(c) * static_cast<float>(k);
  }
  static std::int64_t target(float v) { return static_cast<std::int64_t>(v); }
  static float log(float v) { return static_cast<float>(std::log(static_cast<double>(v))); }
  static float root(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
  static void parbol(const float *y, int n, float *xpeak, float *sigma) {
    parbol_(y + 1, &n, xpeak, sigma);  // the points from y[1]
  }
};

// Count-weighted mean bin.
float mean_bin(const Counts &count, float tf) {
  float smean = 0.0f;
  for (int k = 1; k <= count.m; ++k) smean += static_cast<float>(k) * static_cast<float>(count(k));
  return smean / tf;
}

}  // namespace

extern "C" void histat_(const int *ihist, int *mode, int *maxh, float *xmean, float *xpeak,
                        float *fsigma, float *gsigma, const int *np) {
  const int n = *np;
  auto empty = [&] {
    *mode = -9999;
    *maxh = -9999;
    *xmean = kNone;
    *xpeak = kNone;
    *gsigma = 0.0f;
  };
  if (n < 1) {
    empty();
    return;
  }
  using namespace pgc::histo;
  Counts count{ihist, n};
  count.m = top_bin(count);
  const Totals t = totals_and_mode<Form>(count);
  if (t.tf < 0.5f || t.hmax == 0) {
    empty();
    return;
  }
  const float mean = mean_bin(count, t.tf);
  const int med = median_bin(count, t.tf);
  const Kernel ker = make_kernel<Form>(t.tf, t.hmax, count.m);
  float fsig = 0.0f;
  const float xp = range_test(fit_peak<Form>(count, t.mode, ker, &fsig), med, count.m, ker.gs);

  *mode = t.mode - 1;
  *maxh = t.hmax;
  *xmean = mean - 1.0f;
  *xpeak = xp;
  *fsigma = fsig;
  *gsigma = half_width68<Form>(count, xp, t.tf);
}

extern "C" void whitexblackx1_(const int16_t *map, const int *n1, const int *n2, float *peak,
                               float *sigma) {
  g_hist.fill(0);
  const std::int64_t count = static_cast<std::int64_t>(*n1) * *n2;
  int n = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const int b = map[i] + 101;
    if (b < 1 || b > kBins) continue;  // the table holds bins 1 .. 32867 only
    ++g_hist[b - 1];
    if (b > n) n = b;
  }
  int mode, maxh;
  float xmean, xpeak, fsigma = 0.0f, gsigma;
  histat_(g_hist.data(), &mode, &maxh, &xmean, &xpeak, &fsigma, &gsigma, &n);
  *peak = xpeak - 100.0f;
  *sigma = std::max(std::min(fsigma, gsigma), 1.0f);
}

extern "C" void whitexblack_(const int16_t *map, const int *n1, const int *n2, float *peak,
                             float *sigma) {
  whitexblackx1_(map, n1, n2, peak, sigma);
}
