// Pairing of CCD stars with predicted catalogue stars and the plate fit with rejection.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <pgf/pgf.h>
#include <pgc/pgc.h>

#include "astrofit/astrofit.h"
#include "astrofit/pairing.h"

namespace astrofit {

using astro::cx;
using astro::cy;
using astro::pi;

bool invert(Astrofit& s) {
  const auto& a = s.a8;
  double det = a[0] * a[3] - a[2] * a[1];
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(a[i])) return false;
  if (det == 0 || !std::isfinite(det)) return false;
  astro::xytoad(a.data(), s.b8.data());
  for (double b : s.b8)
    if (!std::isfinite(b)) return false;
  return true;
}

void predict(Astrofit& s, int nk, double* px, double* py) {
  const auto& b = s.b8;
  for (int p = 0; p < nk; ++p) {
    double xi, eta;
    astro::standc(s.a8[6], s.a8[7], s.aa[p] * cx, s.dd[p] * cy, &xi, &eta);
    px[p] = b[0] * xi + b[2] * eta + b[4];
    py[p] = b[1] * xi + b[3] * eta + b[5];
  }
}

static void size_lists(Astrofit& s) {
  if (s.xx.size() == (size_t)MAXSTAR) return;
  for (auto* v : {&s.xx, &s.yy, &s.vv, &s.gr, &s.gd, &s.wa, &s.wd}) v->assign(MAXSTAR, 0);
  s.xy.assign(2 * MAXSTAR, 0);
  s.xixn.assign(2 * MAXSTAR, 0);
  s.xyw.assign(MAXSTAR, 0);
  s.zz.assign(MAXSTAR, 0);
}

int kgsc(Astrofit& s, int nmax) {
  size_lists(s);
  int nc = s.nstar, nk = s.nstarmap;
  if (nmax > 0) {
    nc = std::min(nmax, s.nstar);
    nk = std::min(nmax, s.nstarmap);
  }
  std::printf("ccd_star:%d  starmap_star:%d\n", nc, nk);
  for (int i = 0; i < nc; ++i) {
    s.xx[i] = s.starx[i];
    s.yy[i] = s.stary[i];
    s.vv[i] = s.starv[i];
    s.xyw[i] = 0;
  }
  int m = nc > nmax ? 10 : s.build.min_search;
  if (!invert(s)) return 0;
  predict(s, nk, s.wa.data(), s.wd.data());

  if (plots(s)) s.plot(s, nc, nk);

  std::vector<int> pick;
  pair_grid(s.xx.data(), s.yy.data(), nc, s.wa.data(), s.wd.data(), nk, s.rms, pick);
  for (int p = 0; p < nk; ++p) {
    int k = pick[p];
    if (k < 0) continue;
    s.xyw[k] = 1;
    s.gr[k] = s.aa[p];
    s.gd[k] = s.dd[p];
  }

  int N = 0;
  for (int i = 0; i < nc; ++i) {
    if (s.xyw[i] != 1) continue;
    s.xx[N] = s.xx[i];
    s.yy[N] = s.yy[i];
    s.vv[N] = s.vv[i];
    s.gr[N] = s.gr[i];
    s.gd[N] = s.gd[i];
    s.xyw[N] = 1;
    ++N;
  }
  s.nfit = N;
  auto project = [&]() {
    for (int i = 0; i < N; ++i) {
      s.xy[2 * i] = s.xx[i];
      s.xy[2 * i + 1] = s.yy[i];
      astro::standc(s.a8[6], s.a8[7], s.gr[i] * cx, s.gd[i] * cy, &s.xixn[2 * i],
                    &s.xixn[2 * i + 1]);
    }
  };
  project();

  auto& a = s.a8;
  // Residuals at reference constants. A refit after one rejection moves the
  // constants a little, and a star's residual then changes by no more than its
  // standard coordinates move (the sky is no farther than the tangent plane),
  // so only the stars that may be the worst are worked out again; the pass that
  // ends the rejections works out all of them. Same stars, same results.
  std::vector<double> rref(N), move(N);
  std::vector<int> maybe;
  std::array<double, 8> aref{};
  bool haveref = false;
  double decmax = 0;  // largest |Dec| of the stars at the reference, radians
  int k = 0;
  for (;;) {
    if (N - k < m) return 0;
    ++k;
    std::array<double, 8> before = a;
    double c[12] = {0};
    int three = 3;
    plate_(s.xixn.data(), s.xy.data(), reinterpret_cast<const unsigned char*>(s.xyw.data()), &N, c,
           &three);
    for (int i = 0; i < 6; ++i) a[i] = c[i];
    // A singular fit is no solution: its constants must not reach the next step.
    if (!invert(s)) {
      a = before;
      return 0;
    }
    // The tangent point's functions are the same for all stars.
    const double tan_dc = std::tan(a[7]), cos_dc = std::cos(a[7]);
    double de_rad = 0;
    auto residual = [&](int i) {
      double xi = a[0] * s.xx[i] + a[2] * s.yy[i] + a[4];
      double eta = a[1] * s.xx[i] + a[3] * s.yy[i] + a[5];
      double ra, de;
      astro::astand(a[6], a[7], tan_dc, cos_dc, xi, eta, &ra, &de);
      de_rad = de;
      ra /= cx;
      de /= cy;
      double dra = std::fabs(s.gr[i] - ra);
      if (dra > 20) dra -= 24;
      double r = 3600 * std::sqrt(std::pow(15 * dra * cos_dc, 2) + std::pow(s.gd[i] - de, 2));
      return std::isfinite(r) ? r : HUGE_VAL;
    };

    if (haveref && !s.every_residual && aref[6] == a[6] && aref[7] == a[7]) {
      // How far each star can have moved, radians, and what that can do to its
      // residual: the RA difference is weighed with cos(A88), not the star's own.
      double far = 0;
      for (int i = 0; i < N; ++i) {
        if (s.xyw[i] != 1) continue;
        move[i] =
            std::fabs((a[0] - aref[0]) * s.xx[i] + (a[2] - aref[2]) * s.yy[i] + (a[4] - aref[4])) +
            std::fabs((a[1] - aref[1]) * s.xx[i] + (a[3] - aref[3]) * s.yy[i] + (a[5] - aref[5]));
        far = std::max(far, move[i]);
      }
      const double dec = decmax + far;
      const double scale =
          dec < 1.4 ? 1.01 * 206264.80624709636 * std::max(1.0, cos_dc / std::cos(dec)) : HUGE_VAL;
      double floor = -HUGE_VAL;  // the worst residual is at least this
      for (int i = 0; i < N; ++i) {
        if (s.xyw[i] != 1) continue;
        const double b = scale * move[i] * 1.000001 + 1e-6 + 1e-9 * rref[i];
        floor = std::max(floor, rref[i] - b);
        move[i] = rref[i] + b;  // from here: the most the residual can be
      }
      maybe.clear();
      for (int i = 0; i < N && std::isfinite(scale); ++i)
        if (s.xyw[i] == 1 && move[i] >= floor) maybe.push_back(i);
      if (std::isfinite(scale) && maybe.size() <= (size_t)N / 8 + 8) {
        int worst = -1;
        double big = 0;
        for (int i : maybe) {
          double r = residual(i);
          if (worst < 0 || r > big) {
            big = r;
            worst = i;
          }
        }
        if (big > s.build.reject) {
          s.xyw[worst] = (signed char)-s.xyw[worst];
          continue;
        }
      }
    }

    int l = 0, worst = -1, count = 0;
    double big = 0, sum = 0;
    haveref = true;
    decmax = 0;
    for (int i = 0; i < N; ++i) {
      if (s.xyw[i] != 1) continue;
      double r = residual(i);
      rref[i] = r;
      decmax = std::max(decmax, std::fabs(de_rad));
      // a residual beyond 1000" bounds nothing: the next pass works out all again
      if (!(r < 1000)) haveref = false;
      double z = std::min(0.5 + 10 * r, 32767.0);
      s.zz[l++] = (int16_t)(int)z;
      if (worst < 0 || r > big) {
        big = r;
        worst = i;
      }
      sum += r;
      ++count;
    }
    aref = a;
    double mean = count ? sum / count : 0;
    if (big > s.build.reject) {
      s.xyw[worst] = (signed char)-s.xyw[worst];
      continue;
    }
    k = -k;
    double px = s.iturn <= 5 ? (s.n + 1) / 2 : s.n / 2;
    double py = s.iturn <= 5 ? (s.n2 + 1) / 2 : s.n2 / 2;
    double xi = a[0] * px + a[2] * py + a[4];
    double eta = a[1] * px + a[3] * py + a[5];
    astro::astand(a[6], a[7], xi, eta, &a[6], &a[7]);
    project();
    if (k < 0) continue;
    double rms = mean;
    if (l > 20) {
      float peak = 0, sig = 0;
      pgc::white_black(s.zz.data(), 1, l, &peak, &sig);
      rms = 0.1 * peak;
    }
    std::printf("\tBy using %d stars to calculate 8 ceof, RMS:%6.2lf arcsec\n", l, rms);
    s.rms = rms;
    return l;
  }
}

}  // namespace astrofit
