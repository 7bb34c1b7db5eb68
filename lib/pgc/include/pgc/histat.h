// The steps of the histogram peak-and-width estimator that both forms share:
// pgc's histat and the by-reference histat_ of the second half, which differ
// only in the precision of some steps and in their outputs. A form names its
// precisions:
//   Real               mode test, width guess, window centre and 68 % width
//                      (double in the first form, float in the second)
//   any_count_mode     the first candidate is the mode whatever its count
//   weight(w, d)       kernel weight d points from the centre of half-width w
//   centroid(c, k)     the centroid term count x bin
//   log(v), root(v)    logarithm of a smoothed count, square root of the width
//   parbol(y, n, ...)  the parabola fit over y[1] .. y[n]
//   target(v)          the 68 % width's target count of the value v
// and its counts: count(k) of bin k (0 outside the bins it holds) and m, the
// highest bin in use. Inline, so that the second half, which links nothing
// of the first, takes it as a header.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace pgc::histo {

// int(x) for a value that is, in every sane case, well inside int range;
// clamped so that a runaway fit cannot make the conversion undefined.
inline int to_int(double x) {
  if (!(x > -2147483000.0)) return x != x ? 0 : -2147483000;
  if (x > 2147483000.0) return 2147483000;
  return static_cast<int>(x);
}

// Highest occupied bin among 1 .. count.m, 0 when all are empty.
template <class Counts>
int top_bin(const Counts& count) {
  for (int k = count.m; k >= 1; --k)
    if (count(k) != 0) return k;
  return 0;
}

// The totals and the mode: the bin of the largest count (the first on ties)
// among those whose running count lies within 10 % and 90 % of the total.
struct Totals {
  std::int64_t total = 0;  // exact
  float tf = 0.0f;         // summed in single precision
  int mode = 0;            // 0 when no bin is a candidate
  std::int32_t hmax = 0;   // the mode's count
};
template <class Form, class Counts>
Totals totals_and_mode(const Counts& count) {
  using Real = typename Form::Real;
  Totals t;
  for (int k = 1; k <= count.m; ++k) {
    t.total += count(k);
    t.tf += static_cast<float>(count(k));
  }
  const Real lo10 = Real(0.1) * static_cast<Real>(t.total);
  const Real hi90 = Real(0.9) * static_cast<Real>(t.total);
  bool have = false;
  std::int64_t run = 0;
  for (int k = 1; k <= count.m; ++k) {
    run += count(k);
    const Real c = static_cast<Real>(run);
    if (c >= lo10 && c <= hi90 && ((Form::any_count_mode && !have) || count(k) > t.hmax)) {
      have = true;
      t.mode = k;
      t.hmax = count(k);
    }
  }
  return t;
}

// The first bin at which the running count exceeds half the total.
template <class Counts>
int median_bin(const Counts& count, float tf) {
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
  std::array<float, 4 * 50 + 2> k{};  // weights of points 1 .. len
};
template <class Form>
Kernel make_kernel(float tf, std::int32_t hmax, int m) {
  using Real = typename Form::Real;
  Kernel ker;
  const Real cap = Real(0.1) * static_cast<Real>(m);
  if (hmax == 0) {
    ker.gs = static_cast<float>(cap);
  } else {
    ker.gs =
        static_cast<float>(static_cast<Real>(tf) / (static_cast<Real>(hmax) * Real(2.5066283)));
    if (static_cast<Real>(ker.gs) > cap) ker.gs = static_cast<float>(cap);
  }
  ker.w = std::clamp(to_int(static_cast<Real>(ker.gs) + Real(0.5)), 3, 50);
  ker.len = 4 * ker.w + 1;
  ker.kc = 2 * ker.w + 1;
  for (int i = 1; i <= ker.len; ++i) ker.k[i] = Form::weight(ker.w, i - ker.kc);
  return ker;
}

// The peak from the mode: two passes of the smoothed log-parabola fit about
// the current peak, with the centroid where the fit strays farther than the
// width guess from the mode. *fsig: the deconvolved width of the second pass.
template <class Form, class Counts>
float fit_peak(const Counts& count, int mode, const Kernel& ker, float* fsig) {
  using Real = typename Form::Real;
  const int m = count.m, w = ker.w;
  float xp = static_cast<float>(mode);
  std::array<float, 2 * 50 + 2> y{};  // points 1 .. npts
  for (int pass = 0; pass < 2; ++pass) {
    const int k0 = std::clamp(to_int(static_cast<Real>(xp) + Real(0.5)), 1, m);
    const int lo = std::max(1, k0 - w), hi = std::min(m, k0 + w);
    const int npts = hi - lo + 1;
    float s0 = 0.0f, s1 = 0.0f;
    for (int k = lo; k <= hi; ++k) {
      s0 += static_cast<float>(count(k));
      s1 += Form::centroid(count(k), k);
      // The kernel's points that fall on bins 1 .. m.
      const int i0 = std::max(1, 1 - k + ker.kc), i1 = std::min(ker.len, m - k + ker.kc);
      float sm = 0.0f, sk = 0.0f;
      for (int i = i0; i <= i1; ++i) {
        sm += static_cast<float>(count(k + i - ker.kc)) * ker.k[i];
        sk += ker.k[i];
      }
      const float sv = sk > 0.0f ? sm / sk : 0.0f;
      y[k - lo + 1] = Form::log(std::max(sv, 1.0f));
    }
    float tp, ps;
    Form::parbol(y.data(), npts, &tp, &ps);
    *fsig = Form::root(std::max(ps * ps - static_cast<float>(w * w), 0.0f));
    tp = tp + static_cast<float>(lo) - 1.0f;
    const float v = s0 > 0.5f ? s1 / s0 : tp;
    xp = std::fabs(tp - static_cast<float>(mode)) > ker.gs ? v : tp;
  }
  return xp;
}

// The peak as a position minus 1; one nearer either end than the width guess
// falls back on the median.
inline float range_test(float xp, int med, int m, float gs) {
  xp = xp - 1.0f;
  const float median = static_cast<float>(med) - 1.0f;
  if (xp > static_cast<float>(m) - gs) xp = median;
  if (xp < gs) xp = median;
  return xp;
}

// 68 % half-width: bins taken outwards from the peak's bin, one side then the
// other, until their count exceeds 68 % of the total; half a bin per bin taken.
template <class Form, class Counts>
float half_width68(const Counts& count, float xp, float tf) {
  using Real = typename Form::Real;
  const int m = count.m;
  const int k1 = to_int(static_cast<Real>(xp) + Real(1.5));
  std::int64_t r = count(k1);
  const std::int64_t target = Form::target(Real(0.68) * static_cast<Real>(tf) + Real(0.5));
  int steps = 0;
  for (int i = 1; i <= m; ++i) {
    if (k1 + i <= m && k1 + i >= 1) {
      r += count(k1 + i);
      ++steps;
      if (r > target) break;
    }
    if (k1 - i >= 1 && k1 - i <= m) {
      r += count(k1 - i);
      ++steps;
      if (r > target) break;
    }
  }
  return static_cast<float>(steps) * 0.5f;
}

}  // namespace pgc::histo
