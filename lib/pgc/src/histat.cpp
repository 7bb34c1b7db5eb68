// Histogram peak and width: Gaussian-smoothed log-parabola fit anchored on the
// mode, with centroid and median fall-backs. The precision of every sum is part
// of the result (sky levels and seeings downstream depend on it): integer
// totals for the mode test, single precision elsewhere, double precision where
// a constant enters a comparison or a rounding. pgf's histat_ is the second
// form: the same named steps in its own precisions, with more outputs.
#include <pgc/pgc.h>
#include <pgc/gauss.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace pgc {

namespace {

// int(x) for a value that is, in every sane case, well inside int range;
// clamped so that a runaway fit cannot make the conversion undefined.
int to_int(double x) {
  if (!(x > -2147483000.0)) return x != x ? 0 : -2147483000;
  if (x > 2147483000.0) return 2147483000;
  return static_cast<int>(x);
}

}  // namespace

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

// Highest occupied bin among 1 .. n, 0 when all are empty.
int top_bin(const int* ihist, int n) {
  for (int k = n; k >= 1; --k)
    if (ihist[k] != 0) return k;
  return 0;
}

// The totals and the mode: the bin of the largest count (the first on ties)
// among those whose exact running count lies within 10 % and 90 % of the total.
struct Totals {
  float tf = 0.0f;  // total summed in single precision
  int mode = 0;     // 0 when no bin is a candidate
  int hmax = 0;     // the mode's count
};
Totals totals_and_mode(const int* ihist, int m) {
  Totals t;
  std::int64_t total = 0;
  for (int k = 1; k <= m; ++k) total += ihist[k];
  const double lo10 = 0.1 * static_cast<double>(total);
  const double hi90 = 0.9 * static_cast<double>(total);
  bool have = false;
  std::int64_t run = 0;
  for (int k = 1; k <= m; ++k) {
    run += ihist[k];
    const double c = static_cast<double>(run);
    if (c >= lo10 && c <= hi90 && (!have || ihist[k] > t.hmax)) {
      have = true;
      t.mode = k;
      t.hmax = ihist[k];
    }
  }
  if (!have) t.hmax = 0;
  for (int k = 1; k <= m; ++k) t.tf += static_cast<float>(ihist[k]);
  return t;
}

// The first bin at which the running count exceeds half the total.
int median_bin(const int* ihist, int m, float tf) {
  float s = 0.0f;
  const float half = 0.5f * tf;
  for (int k = 1; k <= m; ++k) {
    s += static_cast<float>(ihist[k]);
    if (s > half) return k;
  }
  return m;
}

// The width guess and the Gaussian smoothing kernel of half-width w.
struct Kernel {
  float gs = 0.0f;  // sigma of a Gaussian of the total's area and the mode's height, at most 0.1 m
  int w = 0;        // kernel sigma in bins, 3 to 50
  int len = 0, kc = 0;  // kernel length 4w + 1, centre 2w + 1
  float k[4 * 50 + 2];  // weights of points 1 .. len
};
Kernel make_kernel(float tf, int hmax, int m) {
  Kernel ker;
  if (hmax == 0) {
    ker.gs = static_cast<float>(0.1 * m);
  } else {
    ker.gs = static_cast<float>(tf / (hmax * 2.5066283));
    if (ker.gs > 0.1 * m) ker.gs = static_cast<float>(0.1 * m);
  }
  ker.w = std::clamp(to_int(ker.gs + 0.5), 3, 50);
  ker.len = 4 * ker.w + 1;
  ker.kc = 2 * ker.w + 1;
  const double cexp = -0.5 / (static_cast<double>(ker.w) * ker.w);
  // Symmetric about the centre: (cexp d) d is the same for d and -d.
  for (int i = 1; i <= ker.kc; ++i) {
    const double d = i - ker.kc;
    ker.k[i] = ker.k[ker.len + 1 - i] =
        std::exp(static_cast<float>((cexp * d) * d));  // single-precision exponential
  }
  return ker;
}

// The peak from the mode: two passes of the smoothed log-parabola fit about
// the current peak, with the centroid where the fit strays farther than the
// width guess from the mode. *fsig: the deconvolved width of the second pass.
float fit_peak(const int* ihist, int m, int mode, const Kernel& ker, float* fsig) {
  const int w = ker.w;
  float xp = static_cast<float>(mode);
  float y[2 * 50 + 2];
  for (int pass = 0; pass < 2; ++pass) {
    const int k0 = std::clamp(to_int(xp + 0.5), 1, m);
    const int lo = std::max(1, k0 - w);
    const int hi = std::min(m, k0 + w);
    const int npts = hi - lo + 1;
    float s0 = 0.0f, s1 = 0.0f;
    for (int k = lo; k <= hi; ++k) {
      s0 += static_cast<float>(ihist[k]);
      s1 += static_cast<float>(static_cast<std::int64_t>(ihist[k]) * k);
      // The kernel's points that fall on bins 1 .. m.
      const int i0 = std::max(1, 1 - k + ker.kc), i1 = std::min(ker.len, m - k + ker.kc);
      float sm = 0.0f, sk = 0.0f;
      for (int i = i0; i <= i1; ++i) {
        sm += static_cast<float>(ihist[k + i - ker.kc]) * ker.k[i];
        sk += ker.k[i];
      }
      const float sv = sk > 0.0f ? sm / sk : 0.0f;
      y[k - lo + 1] = std::log(std::max(sv, 1.0f));
    }
    float tp, ps;
    parbol(y, npts, &tp, &ps);
    *fsig = std::sqrt(std::max(ps * ps - static_cast<float>(w * w), 0.0f));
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
  const float median = static_cast<float>(med) - 1.0f;
  if (xp > static_cast<float>(m) - gs) xp = median;
  if (xp < gs) xp = median;
  return xp;
}

// 68 % half-width: bins taken outwards from the peak's bin (bin 0 for a peak
// below -0.5), one side then the other, until their count exceeds 68 % of the
// total; half a bin per bin taken.
float half_width68(const int* ihist, int m, float xp, float tf) {
  const int k1 = to_int(xp + 1.5);
  std::int64_t r = (k1 >= 0 && k1 <= m) ? ihist[k1] : 0;
  const std::int64_t target = to_int(0.68 * tf + 0.5);
  int steps = 0;
  for (int i = 1; i <= m; ++i) {
    if (k1 + i <= m && k1 + i >= 1) {
      r += ihist[k1 + i];
      ++steps;
      if (r > target) break;
    }
    if (k1 - i >= 1 && k1 - i <= m) {
      r += ihist[k1 - i];
      ++steps;
      if (r > target) break;
    }
  }
  return static_cast<float>(steps) * 0.5f;
}

}  // namespace

void histat(const int* ihist, float* xpeak, float* sigma, int n) {
  const int m = top_bin(ihist, n);
  if (m == 0) {  // no counts at all: a defined answer rather than a stray median
    *xpeak = 0.0f;
    *sigma = 1.0f;
    return;
  }
  const Totals t = totals_and_mode(ihist, m);
  const int med = median_bin(ihist, m, t.tf);
  const Kernel ker = make_kernel(t.tf, t.hmax, m);
  float fsig = 0.0f;
  const float xp = range_test(fit_peak(ihist, m, t.mode, ker, &fsig), med, m, ker.gs);
  *xpeak = xp;
  *sigma = std::max(std::min(half_width68(ihist, m, xp, t.tf), fsig), 1.0f);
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
  std::vector<int> hist(32767);
  white_black_1(map, n1, n2, peak, sigm, hist.data());
}

}  // namespace pgc
