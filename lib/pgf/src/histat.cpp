// Second form of the histogram sky statistics: the estimator with mode,
// maximum count and mean as extra outputs and a guard for empty histograms;
// the steps of pgc's histat, each in this form's own precision.
#include <pgf/pgf.h>
#include <pgc/gauss.h>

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
  int m;  // highest occupied bin
  std::int32_t operator()(int k) const { return k >= 1 && k <= m ? ihist[k - 1] : 0; }
};

// Highest occupied bin among 1 .. n, 1 when all are empty.
int top_bin(const int *ihist, int n) {
  for (int k = n; k >= 1; --k)
    if (ihist[k - 1] != 0) return k;
  return 1;
}

// The totals and the mode: the bin of the largest count (the first on ties)
// among those whose running count lies within 10 % and 90 % of the total.
struct Totals {
  std::int64_t total = 0;  // exact
  float tf = 0.0f;         // summed in single precision
  int mode = 0;            // 0 when no bin is a candidate
  std::int32_t hmax = 0;   // the mode's count
};
Totals totals_and_mode(const Counts &count) {
  Totals t;
  for (int k = 1; k <= count.m; ++k) {
    t.total += count(k);
    t.tf += static_cast<float>(count(k));
  }
  const float lo10 = 0.1f * static_cast<float>(t.total);
  const float hi90 = 0.9f * static_cast<float>(t.total);
  std::int64_t run = 0;
  for (int k = 1; k <= count.m; ++k) {
    run += count(k);
    const float rf = static_cast<float>(run);
    if (rf >= lo10 && rf <= hi90 && count(k) > t.hmax) {
      t.hmax = count(k);
      t.mode = k;
    }
  }
  return t;
}

// Count-weighted mean bin.
float mean_bin(const Counts &count, float tf) {
  float smean = 0.0f;
  for (int k = 1; k <= count.m; ++k) smean += static_cast<float>(k) * static_cast<float>(count(k));
  return smean / tf;
}

// The first bin at which the running count exceeds half the total.
int median_bin(const Counts &count, float tf) {
  float s = 0.0f;
  for (int k = 1; k <= count.m; ++k) {
    s += static_cast<float>(count(k));
    if (s > 0.5f * tf) return k;
  }
  return count.m;
}

// The width guess and the Gaussian smoothing kernel of half-width w.
struct Kernel {
  float gs = 0.0f;  // sigma of a Gaussian of the total's area and the mode's height, at most 0.1 m
  int w = 0;        // kernel sigma in bins, 3 to 50
  int len = 0, kc = 0;                // kernel length 4w + 1, centre 2w + 1
  std::array<float, 4 * 50 + 1> k{};  // weights of points 1 .. len, k[0] holding point 1
};
Kernel make_kernel(float tf, std::int32_t hmax, int m) {
  Kernel ker;
  ker.gs = tf / (static_cast<float>(hmax) * 2.5066283f);
  const float cap = 0.1f * static_cast<float>(m);
  if (ker.gs > cap) ker.gs = cap;
  ker.w = std::clamp(static_cast<int>(ker.gs + 0.5f), 3, 50);
  ker.len = 4 * ker.w + 1;
  ker.kc = 2 * ker.w + 1;
  const float c = 0.5f / static_cast<float>(ker.w * ker.w);
  for (int i = 1; i <= ker.len; ++i) {
    const float d = static_cast<float>(i - ker.kc);
    ker.k[i - 1] = static_cast<float>(std::exp(-static_cast<double>(d * d * c)));
  }
  return ker;
}

// The peak from the mode: two passes of the smoothed log-parabola fit about
// the current peak, with the centroid where the fit strays farther than the
// width guess from the mode. *fsig: the deconvolved width of the second pass.
float fit_peak(const Counts &count, int mode, const Kernel &ker, float *fsig) {
  const int m = count.m, w = ker.w;
  float xp = static_cast<float>(mode);
  std::array<float, 2 * 50 + 1> y{};
  for (int pass = 0; pass < 2; ++pass) {
    const int k0 = std::clamp(static_cast<int>(xp + 0.5f), 1, m);
    const int lo = std::max(1, k0 - w), hi = std::min(m, k0 + w);
    const int npts = hi - lo + 1;
    float s0 = 0.0f, s1 = 0.0f;
    for (int k = lo; k <= hi; ++k) {
      s0 += static_cast<float>(count(k));
      s1 += static_cast<float>(count(k)) * static_cast<float>(k);
      float sk = 0.0f, sw = 0.0f;
      for (int i = 1; i <= ker.len; ++i) {
        const int j = k + i - ker.kc;
        if (j < 1 || j > m) continue;
        sk += static_cast<float>(count(j)) * ker.k[i - 1];
        sw += ker.k[i - 1];
      }
      const float sm = sw > 0.0f ? sk / sw : 0.0f;
      y[k - lo] = static_cast<float>(std::log(static_cast<double>(std::max(sm, 1.0f))));
    }
    float tp, ps;
    int np2 = npts;
    parbol_(y.data(), &np2, &tp, &ps);
    const float v2 = ps * ps - static_cast<float>(w * w);
    *fsig = static_cast<float>(std::sqrt(static_cast<double>(std::max(v2, 0.0f))));
    tp = tp + static_cast<float>(lo) - 1.0f;
    const float v = s0 > 0.5f ? s1 / s0 : tp;
    xp = std::fabs(tp - static_cast<float>(mode)) > ker.gs ? v : tp;
  }
  return xp;
}

// The peak as a position minus 1; one nearer either end than the width guess
// falls back on the median.
float range_test(float xp, int med, int m, float gs) {
  xp = xp - 1.0f;
  const float fmed = static_cast<float>(med - 1);
  if (xp > static_cast<float>(m) - gs) xp = fmed;
  if (xp < gs) xp = fmed;
  return xp;
}

// 68 % half-width: bins taken outwards from the peak's bin, one side then the
// other, until their count exceeds 68 % of the total; half a bin per bin taken.
float half_width68(const Counts &count, float xp, float tf) {
  const int k1 = static_cast<int>(xp + 1.5f);
  std::int64_t r68 = count(k1);
  const std::int64_t target = static_cast<std::int64_t>(0.68f * tf + 0.5f);
  int steps = 0;
  for (int i = 1; i <= count.m; ++i) {
    if (k1 + i <= count.m) {
      r68 += count(k1 + i);
      ++steps;
      if (r68 > target) break;
    }
    if (k1 - i >= 1) {
      r68 += count(k1 - i);
      ++steps;
      if (r68 > target) break;
    }
  }
  return static_cast<float>(steps) * 0.5f;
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
  const Counts count{ihist, top_bin(ihist, n)};
  const Totals t = totals_and_mode(count);
  if (t.tf < 0.5f || t.hmax == 0) {
    empty();
    return;
  }
  const float mean = mean_bin(count, t.tf);
  const int med = median_bin(count, t.tf);
  const Kernel ker = make_kernel(t.tf, t.hmax, count.m);
  float fsig = 0.0f;
  const float xp = range_test(fit_peak(count, t.mode, ker, &fsig), med, count.m, ker.gs);

  *mode = t.mode - 1;
  *maxh = t.hmax;
  *xmean = mean - 1.0f;
  *xpeak = xp;
  *fsigma = fsig;
  *gsigma = half_width68(count, xp, t.tf);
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
