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

bool invert(Fit& fit) {
  const auto& a = fit.a8;
  double det = a[0] * a[3] - a[2] * a[1];
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(a[i])) return false;
  if (det == 0 || !std::isfinite(det)) return false;
  astro::xytoad(a.data(), fit.b8.data());
  for (double b : fit.b8)
    if (!std::isfinite(b)) return false;
  return true;
}

void predict(const Astrofit& s, int nk, double* px, double* py) {
  const auto& b = s.fit.b8;
  for (int p = 0; p < nk; ++p) {
    double xi, eta;
    astro::standc(s.fit.a8[6], s.fit.a8[7], s.catalog.aa[p] * cx, s.catalog.dd[p] * cy, &xi, &eta);
    px[p] = b[0] * xi + b[2] * eta + b[4];
    py[p] = b[1] * xi + b[3] * eta + b[5];
  }
}

// Room in the work lists for nc CCD stars and nk predictions, kept from call to
// call: lists of the full capacity would be cleared for a few thousand stars.
static void size_lists(Fit& fit, int nc, int nk) {
  auto room = [](auto& v, int n) {
    if (v.size() < (size_t)n) v.resize(n);
  };
  for (auto* v : {&fit.xx, &fit.yy, &fit.vv, &fit.gr, &fit.gd}) room(*v, nc);
  room(fit.wa, nk);
  room(fit.wd, nk);
  room(fit.xy, 2 * nc);
  room(fit.xixn, 2 * nc);
  room(fit.xyw, nc);
  room(fit.zz, nc);
}

// The first nc CCD stars copied into the work lists, none of them paired yet.
static void take_ccd_stars(const Astrofit& s, Fit& fit, int nc) {
  for (int i = 0; i < nc; ++i) {
    fit.xx[i] = s.ccd.starx[i];
    fit.yy[i] = s.ccd.stary[i];
    fit.vv[i] = s.ccd.starv[i];
    fit.xyw[i] = 0;
  }
}

// Pairs each of the first nk catalogue stars with the nearest of the nc CCD
// stars within the match radius rms (pixels) of its predicted position: the
// CCD star is flagged 1 and takes the catalogue position. A later catalogue
// star that picks the same CCD star replaces the earlier one.
static void pair_stars(const Astrofit& s, Fit& fit, int nc, int nk) {
  std::vector<int> pick;
  pair_grid(fit.xx.data(), fit.yy.data(), nc, fit.wa.data(), fit.wd.data(), nk, fit.rms, pick);
  for (int p = 0; p < nk; ++p) {
    int k = pick[p];
    if (k < 0) continue;
    fit.xyw[k] = 1;
    fit.gr[k] = s.catalog.aa[p];
    fit.gd[k] = s.catalog.dd[p];
  }
}

// Moves the paired CCD stars, in their order, to the front of the work lists:
// the fitted list. Returns its length.
static int compact(Fit& fit, int nc) {
  int N = 0;
  for (int i = 0; i < nc; ++i) {
    if (fit.xyw[i] != 1) continue;
    fit.xx[N] = fit.xx[i];
    fit.yy[N] = fit.yy[i];
    fit.vv[N] = fit.vv[i];
    fit.gr[N] = fit.gr[i];
    fit.gd[N] = fit.gd[i];
    fit.xyw[N] = 1;
    ++N;
  }
  return N;
}

// Pixel positions and standard coordinates about (A87, A88) of the fitted
// list, the inputs of plate_.
static void project(Fit& fit, int N) {
  for (int i = 0; i < N; ++i) {
    fit.xy[2 * i] = fit.xx[i];
    fit.xy[2 * i + 1] = fit.yy[i];
    astro::standc(fit.a8[6], fit.a8[7], fit.gr[i] * cx, fit.gd[i] * cy, &fit.xixn[2 * i],
                  &fit.xixn[2 * i + 1]);
  }
}

// One fit of A81 to A86 over the used stars of the list. A singular fit is no
// solution: false, and its constants do not reach the next step.
static bool fit_once(Fit& fit, int N) {
  auto& a = fit.a8;
  std::array<double, 8> before = a;
  double c[12] = {0};
  int three = 3;
  plate_(fit.xixn.data(), fit.xy.data(), reinterpret_cast<const unsigned char*>(fit.xyw.data()), &N,
         c, &three);
  for (int i = 0; i < 6; ++i) a[i] = c[i];
  if (invert(fit)) return true;
  a = before;
  return false;
}

// Residual in arcseconds of a star of the fitted list under the current plate
// constants: its catalogue position against the sky position of its pixel.
class Residual {
 public:
  explicit Residual(const Astrofit& s)
      : s_(s), tan_dc_(std::tan(s.fit.a8[7])), cos_dc_(std::cos(s.fit.a8[7])) {}
  double operator()(int i) {
    const auto& a = s_.fit.a8;
    double xi = a[0] * s_.fit.xx[i] + a[2] * s_.fit.yy[i] + a[4];
    double eta = a[1] * s_.fit.xx[i] + a[3] * s_.fit.yy[i] + a[5];
    double ra, de;
    astro::astand(a[6], a[7], tan_dc_, cos_dc_, xi, eta, &ra, &de);
    de_rad_ = de;
    ra /= cx;
    de /= cy;
    double dra = std::fabs(s_.fit.gr[i] - ra);
    if (dra > 20) dra -= 24;
    double r = 3600 * std::sqrt(std::pow(15 * dra * cos_dc_, 2) + std::pow(s_.fit.gd[i] - de, 2));
    return std::isfinite(r) ? r : HUGE_VAL;
  }
  double cos_dc() const { return cos_dc_; }
  double last_dec() const { return de_rad_; }  // Dec of the last star worked out, radians

 private:
  const Astrofit& s_;
  // The tangent point's functions are the same for all stars.
  const double tan_dc_, cos_dc_;
  double de_rad_ = 0;
};

// What a full pass over the used stars found.
struct Pass {
  int used = 0;     // stars flagged 1, their residuals in zz
  int worst = -1;   // the first star of the largest residual
  double big = 0;   // that residual, arcsec
  double mean = 0;  // mean residual, arcsec
};

// The rejection's shortcut. A refit after one rejection moves the constants a
// little; a pass then works out only the stars that may be the worst, from the
// residuals of the last full pass (the reference). Invariant: with the tangent
// point unchanged since the reference, no star's standard coordinates have
// moved by more than `far` (radians; the change of the constants is linear in
// the pixel, so its largest effect is at a corner of the box that holds the
// stars), and a residual by no more than b = scale far (plus rounding room):
// the sky is no farther than the tangent plane, and the RA difference is
// weighed with cos(A88), not the star's own. So every residual r_i lies within
// rref_i -+ b, the worst is at least floor = max(rref_i - b), and only the
// stars with rref_i + b >= floor can be it: the first ones in descending order
// of rref (all stars of the largest residual among them, in order: the same
// first one). The pass that ends the rejections works out all of them. Same
// stars, same results.
class Bounds {
 public:
  // The box of the N stars of the fitted list.
  Bounds(const Astrofit& s, int N) : rref_(N) {
    for (int i = 0; i < N; ++i) {
      x0_ = std::min(x0_, s.fit.xx[i]);
      x1_ = std::max(x1_, s.fit.xx[i]);
      y0_ = std::min(y0_, s.fit.yy[i]);
      y1_ = std::max(y1_, s.fit.yy[i]);
    }
  }

  // The worst star when the bounds show it and its residual is beyond the
  // threshold; -1 when a full pass must decide.
  int worst_beyond(const Astrofit& s, int N, Residual& residual) {
    const auto& a = s.fit.a8;
    if (!haveref_ || s.fit.every_residual || aref_[6] != a[6] || aref_[7] != a[7]) return -1;
    // How far any star can have moved, radians, and what that can do to its residual.
    double far = 0;
    for (double x : {x0_, x1_})
      for (double y : {y0_, y1_})
        far = std::max(
            far, std::fabs((a[0] - aref_[0]) * x + (a[2] - aref_[2]) * y + (a[4] - aref_[4])) +
                     std::fabs((a[1] - aref_[1]) * x + (a[3] - aref_[3]) * y + (a[5] - aref_[5])));
    const double dec = decmax_ + far;
    const double scale =
        dec < 1.4 ? 1.01 * 206264.80624709636 * std::max(1.0, residual.cos_dc() / std::cos(dec))
                  : HUGE_VAL;
    if (!std::isfinite(far) || !std::isfinite(scale)) return -1;
    const double b = scale * far * 1.000001 + 1e-6;
    // rref_i -+ (b + 1e-9 rref_i) grows with rref_i: the floor is the largest
    // residual's, and the stars that reach it come first in the order.
    double floor = -HUGE_VAL;
    maybe_.clear();
    for (int i : order_) {
      if (s.fit.xyw[i] != 1) continue;
      const double room = b + 1e-9 * rref_[i];
      if (floor == -HUGE_VAL) floor = rref_[i] - room;
      if (rref_[i] + room < floor) break;
      maybe_.push_back(i);
      if (maybe_.size() > (size_t)N / 8 + 8) return -1;
    }
    std::sort(maybe_.begin(), maybe_.end());
    int worst = -1;
    double big = 0;
    for (int i : maybe_) {
      double r = residual(i);
      if (worst < 0 || r > big) {
        big = r;
        worst = i;
      }
    }
    return big > s.build.reject ? worst : -1;
  }

  // Works out every used star's residual into zz and takes them as the new
  // reference.
  Pass full(Fit& fit, int N, Residual& residual) {
    Pass p;
    double sum = 0;
    haveref_ = true;
    decmax_ = 0;
    order_.clear();
    for (int i = 0; i < N; ++i) {
      if (fit.xyw[i] != 1) continue;
      double r = residual(i);
      rref_[i] = r;
      order_.push_back(i);
      decmax_ = std::max(decmax_, std::fabs(residual.last_dec()));
      // a residual beyond 1000" bounds nothing: the next pass works out all again
      if (!(r < 1000)) haveref_ = false;
      double z = std::min(0.5 + 10 * r, 32767.0);
      fit.zz[p.used++] = (int16_t)(int)z;
      if (p.worst < 0 || r > p.big) {
        p.big = r;
        p.worst = i;
      }
      sum += r;
    }
    aref_ = fit.a8;
    p.mean = p.used ? sum / p.used : 0;
    if (haveref_)
      std::sort(order_.begin(), order_.end(), [&](int i, int k) { return rref_[i] > rref_[k]; });
    return p;
  }

 private:
  std::vector<double> rref_;      // residuals at the reference, arcsec
  std::vector<int> order_;        // the used stars at the reference, largest residual first
  std::vector<int> maybe_;        // the stars that may be the worst
  std::array<double, 8> aref_{};  // constants of the reference
  bool haveref_ = false;          // the reference bounds the next pass
  double decmax_ = 0;             // largest |Dec| of the stars at the reference, radians
  double x0_ = HUGE_VAL, x1_ = -HUGE_VAL, y0_ = HUGE_VAL, y1_ = -HUGE_VAL;  // box of the stars
};

// Moves the tangent point (A87, A88) to the sky position of the frame's centre
// pixel under the current constants.
static void recentre(const Astrofit& s, Fit& fit) {
  auto& a = fit.a8;
  const CentrePixel c = centre_pixel(s);
  const double px = c.fit_x, py = c.fit_y;
  double xi = a[0] * px + a[2] * py + a[4];
  double eta = a[1] * px + a[3] * py + a[5];
  astro::astand(a[6], a[7], xi, eta, &a[6], &a[7]);
}

// The fit's RMS from the residuals of its `used` stars (the mean of them for a
// few), printed and kept in rms; returns the star count.
static int fit_rms(Fit& fit, int used, double mean) {
  double rms = mean;
  if (used > 20) {
    float peak = 0, sig = 0;
    pgc::white_black(fit.zz.data(), 1, used, &peak, &sig);
    rms = 0.1 * peak;
  }
  std::printf("\tBy using %d stars to calculate 8 ceof, RMS:%6.2lf arcsec\n", used, rms);
  fit.rms = rms;
  return used;
}

// Fits the list of N paired stars, rejecting the worst star while its residual
// is beyond the threshold: each pass fits the used stars, then rejects one star
// or has converged. Every convergence re-centres the tangent point. The pass
// counter k goes up by one a pass and turns to -k at a convergence: one with k
// above 0 refits about the new centre (the first always does), one with k at
// most 0 ends the fit. Until the first convergence k counts the rejected stars,
// so the fit gives up with fewer than m stars used (after it the guard is
// looser). A convergence that refits has had a rejection since the last one,
// so the loop ends. Returns the stars of the fit, 0 for none.
static int fit_with_rejection(const Astrofit& s, Fit& fit, int N, int m) {
  Bounds bounds(s, N);
  int k = 0;
  for (;;) {
    if (N - k < m) return 0;
    ++k;
    if (!fit_once(fit, N)) return 0;
    Residual residual(s);
    int reject = bounds.worst_beyond(s, N, residual);
    if (reject < 0) {
      const Pass pass = bounds.full(fit, N, residual);
      if (pass.big > s.build.reject) reject = pass.worst;
      if (reject < 0) {
        k = -k;
        recentre(s, fit);
        project(fit, N);
        if (k < 0) continue;
        return fit_rms(fit, pass.used, pass.mean);
      }
    }
    fit.xyw[reject] = (signed char)-fit.xyw[reject];
  }
}

int kgsc(const Astrofit& s, Fit& fit, int nmax) {
  int nc = s.ccd.nstar, nk = s.catalog.nstarmap;
  if (nmax > 0) {
    nc = std::min(nmax, s.ccd.nstar);
    nk = std::min(nmax, s.catalog.nstarmap);
  }
  size_lists(fit, nc, nk);
  std::printf("ccd_star:%d  starmap_star:%d\n", nc, nk);
  take_ccd_stars(s, fit, nc);
  const int m = nc > nmax ? 10 : s.build.min_search;
  if (!invert(fit)) return 0;
  predict(s, nk, fit.wa.data(), fit.wd.data());
  if (plots(s)) s.plot(s, nc, nk);

  pair_stars(s, fit, nc, nk);
  const int N = compact(fit, nc);
  fit.nfit = N;
  project(fit, N);
  return fit_with_rejection(s, fit, N, m);
}

}  // namespace astrofit
