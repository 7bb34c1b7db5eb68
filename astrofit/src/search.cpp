// Search for the plate solution: nominal constants, the catalogue window, the auto
// shift and the trial offsets around the header pointing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <mosaic/layout.h>
#include <mosaic/median.h>
#include <pgc/pgc.h>

#include <mosaic/reduced.h>

#include "astrofit/astrofit.h"

namespace astrofit {

using astro::cx;
using astro::cy;
using astro::pi;

// Nominal plate constants A81 to A86 by camera type.
static void nominal(const Astrofit& s, Fit& fit, int type) {
  auto& a = fit.a8;
  double f2 = s.frame.n / 2048.0, f4 = s.frame.n / 4096.0;
  switch (type) {
    case kType4: a = {-8.3e-6, -2.21e-7, 2.21e-7, -8.3e-6, 0.00872, 0.00826, a[6], a[7]}; break;
    case kType5:
      a = {-8.287e-6, 1.18e-7, -1.18e-7, -8.287e-6, 0.00861 * f2, 0.00837 * f2, a[6], a[7]};
      break;
    case kType6:
      a = {-6.63e-6, -3.467e-7, 3.467e-7, -6.63e-6, 0.01288 * f4, 0.01428 * f4, a[6], a[7]};
      break;
    case kTypeMosaic:
      a = {-2.193e-6, 2.184e-8, 2.184e-8, 2.193e-6, 0.004457, -0.004475, a[6], a[7]};
      break;
    default: a = {-8.284e-6, -2.4e-7, 2.4e-7, -8.284e-6, 0.00824 * f2, 0.00874 * f2, a[6], a[7]};
  }
}

void load_catalog(const Astrofit& s, CatalogStars& catalog, double ra, double dec, double w) {
  // Left unset: fgsc writes the stars it keeps, and the index whole, and a sparse
  // field's window fills few of the pages.
  if (catalog.aa.size() != (size_t)MAXSTAR) {
    catalog.aa.resize(MAXSTAR);
    catalog.dd.resize(MAXSTAR);
    catalog.ee.resize(MAXSTAR);
    catalog.pr2.resize(MAXSTAR);
    catalog.pd2.resize(MAXSTAR);
    catalog.uno.resize(MAXSTAR);
    catalog.starmapindex.resize(astro::zone_index_size);
  }
  astro::CatalogList list{catalog.aa,  catalog.dd,  catalog.ee, catalog.pr2,
                          catalog.pd2, catalog.uno, 0};
  // Without the night rule CCD 4's window is never narrowed.
  int idate = s.build.night_rule ? s.job.idate : 1;
  // The stars are carried to the date of the frame: the header's EPOCH is the
  // equinox of its pointing, not when it was taken.
  const astro::IndexRead r =
      astro::fgsc(ra, dec, w, s.fit.ccdno, idate, date_epoch(s), s.catdir, catalog.win,
                  std::span<int32_t, astro::zone_index_size>(catalog.starmapindex), list);
  if (r != astro::IndexRead::ok) {
    const std::string index = astro::zone_index_file(s.catdir);
    std::printf(r == astro::IndexRead::missing ? "%s not found !\n" : "%s is too short !\n",
                index.c_str());
    throw Finish{"astrofit: " + s.job.f1 + ": no catalogue window; file left untouched\n", 1};
  }
  catalog.nstarmap = list.nstarmap;
}

double xmedian(const double* v, int count) { return mosaic::median(v, count); }

void shift_c(const Astrofit& s, Fit& fit) {
  int m = s.build.nshift;
  int nc = std::min(m, s.ccd.nstar), nk = std::min(m, s.catalog.nstarmap);
  std::vector<double> stx(s.ccd.starx.begin(), s.ccd.starx.begin() + nc);
  std::vector<double> sty(s.ccd.stary.begin(), s.ccd.stary.begin() + nc);
  std::vector<double> adx(nk), ady(nk);
  std::vector<int> cz1(nk, -1), cz2(nk, -1);
  std::vector<double> czr1(nk, 0), czr2(nk, 0);
  std::vector<int16_t> w;
  bool ok = invert(fit);
  if (ok) predict(s, nk, adx.data(), ady.data());
  for (int p = 0; ok && p < nk; ++p) {
    double d1 = 500;
    for (int k = 0; k < nc; ++k) {
      double d = std::hypot(adx[p] - stx[k], ady[p] - sty[k]);
      if (d < d1) {
        d1 = d;
        cz1[p] = k;
      }
    }
    if (cz1[p] < 0) continue;
    czr1[p] = d1;
    double d2 = 500;
    for (int k = 0; k < nc; ++k) {
      double d = std::hypot(adx[p] - stx[k], ady[p] - sty[k]);
      if (d != d1 && d < d2) {
        d2 = d;
        cz2[p] = k;
      }
    }
    czr2[p] = d2;
    w.push_back((int16_t)(int)(10 * d1));
    if (cz2[p] >= 0) w.push_back((int16_t)(int)(10 * d2));
  }
  std::vector<double> px, py;
  if (!w.empty()) {
    float peak = 0, sig = 0;
    pgc::white_black(w.data(), 1, (int)w.size(), &peak, &sig);
    float P = 0.1f * peak;
    for (int p = 0; p < nk; ++p) {
      if (cz1[p] < 0) continue;
      int k = cz1[p];
      double d = czr1[p];
      // Of two candidates the one nearer the commonest distance; the first on a tie.
      if (cz2[p] >= 0 && std::fabs(czr2[p] - P) < std::fabs(czr1[p] - P)) {
        k = cz2[p];
        d = czr2[p];
      }
      if (std::fabs(d - P) <= 3.0) {
        px.push_back(adx[p] - stx[k]);
        py.push_back(ady[p] - sty[k]);
      }
    }
  }
  // Without any pair the tangent point stays.
  double dx = 0, dy = 0;
  if (!px.empty()) {
    dx = xmedian(px.data(), (int)px.size());
    dy = xmedian(py.data(), (int)py.size());
  }
  auto& a = fit.a8;
  std::printf(" Auto shift %5.1lf arc_minutes\n",
              (double)(float)(-std::sqrt(dx * dx + dy * dy) * a[0] * 10800 / pi));
  if (px.empty()) return;
  a[6] += a[0] * dx / std::cos(a[7]);
  if (s.frame.iturn == kTypeMosaic)
    a[7] -= a[0] * dy;
  else
    a[7] += a[0] * dy;
}

// Steps common to both searches: the starting constants (stored or nominal, the CCD's offset in
// mosaic mode), the window's centre and the base tangent point.
static void start(const Astrofit& s, Fit& fit) {
  auto& a = fit.a8;
  fit.window_ra = s.frame.a_c;
  fit.window_dec = s.frame.d_c;
  if (s.job.itype != kNewFrame) {
    const int k = mosaic::card_find(s.frame.head, "A81     ");
    for (int i = 0; i < 8; ++i)
      if (auto v = mosaic::red::real_value(s.frame.head, k + i)) a[i] = *v;
  } else {
    std::printf("type: %d\n", 0);
    nominal(s, fit, s.frame.iturn);
    a[6] = s.frame.a_c * cx;
    a[7] = s.frame.d_c * cy;
  }
  if (s.job.pgmark == Mode::mosaic) {
    // getpar has made sure of the card in this mode.
    char c = mosaic::card(
        s.frame.head, mosaic::card_find(s.frame.head, "CCD_NO: "))[mosaic::red::kCcdDigitCol - 1];
    fit.ccdno = (c >= '0' && c <= '9') ? c - '0' : 0;
    nominal(s, fit, kTypeMosaic);
    // Another CCD number leaves the pointing as it is (a -0 stays -0).
    if (fit.ccdno >= 1 && fit.ccdno <= 4) {
      const mosaic::CcdOffset off = mosaic::ccd_offset(fit.ccdno, s.frame.d_c);
      fit.window_ra += off.ra;
      fit.window_dec += off.de;
    }
    a[6] = fit.window_ra * cx;
    a[7] = fit.window_dec * cy;
  }
  fit.oldac = a[6];
  fit.olddc = a[7];
}

// A stored solution is refitted without a search, but not in mosaic mode: that searches again
// from the header pointing.
static bool refits(const Astrofit& s) {
  return s.job.itype != kNewFrame && s.job.pgmark != Mode::mosaic;
}

// The pointing offset file, when it opens: the tangent point moved from the base by its offsets.
static bool offset_file(const Astrofit& s, Fit& fit) {
  double ra, de;
  if (!read_shift(ra, de)) return false;
  fit.a8[6] = fit.oldac + ra / 60 * cy;
  fit.a8[7] = fit.olddc + de / 60 * cy;
  fit.pgread = 1;
  std::printf(" shift.tav%5.1lf%5.1lf readin !   ", ra, de);
  return true;
}

// astrofit's search: attempts at 15 pixels with the auto shift, the pointing offset file and the
// offset grid. False when the final fit is to be skipped (forced first fit).
static bool search(const Astrofit& s, CatalogStars& catalog, Fit& fit) {
  auto& a = fit.a8;
  bool recal = refits(s);
  int t = 0;
  bool found = false;
  for (;;) {
    load_catalog(s, catalog, fit.window_ra, fit.window_dec,
                 recal ? s.frame.w_de : 1.1 * s.frame.w_de);
    if (recal) break;
    bool reload = false;
    while (!reload) {
      ++t;
      fit.rms = 15;
      fit.match = kgsc(s, fit, s.build.nshift);
      if (s.job.iac > 6) return false;  // the first fit stands, whatever it gave
      if (fit.match > 0) {
        found = true;
        break;
      }
      shift_c(s, fit);
      fit.match = kgsc(s, fit, s.build.nshift);
      if (fit.match > 4) {
        found = true;
        break;
      }
      if (t == 2 && offset_file(s, fit)) {
        fit.oldac = a[6];
        fit.olddc = a[7];
        fit.window_ra = a[6] / cx;
        fit.window_dec = a[7] / cy;
        reload = true;
      } else if (t >= 3 && t <= 36) {
        int g = t - 2;
        static const float ra35[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
        static const float de35[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
        fit.a35 = ra35[(g - 1) / 5];
        fit.b35 = de35[(g - 1) % 5];
        a[6] = fit.oldac + fit.a35 / 60.0 * cy;
        a[7] = fit.olddc + fit.b35 / 60.0 * cy;
        load_catalog(s, catalog, a[6] / cx, a[7] / cy, 1.1 * s.frame.w_de);
      } else if (t == 37) {
        throw report_end("fail coording *****\n");
      }
    }
    if (found) break;
  }
  if (found) {
    fit.window_ra = a[6] / cx;
    fit.window_dec = a[7] / cy;
    load_catalog(s, catalog, fit.window_ra, fit.window_dec, s.frame.w_de);
  }
  return true;
}

// astrofit0's search: three attempts at 55 pixels, each after a failure moved by the auto shift;
// after the second, the pointing offset file (read about the base, which stays, as does the
// catalogue window).
static void short_search(const Astrofit& s, CatalogStars& catalog, Fit& fit) {
  auto& a = fit.a8;
  bool recal = refits(s);
  load_catalog(s, catalog, fit.window_ra, fit.window_dec,
               recal ? s.frame.w_de : 1.1 * s.frame.w_de);
  if (recal) return;
  for (int t = 1;; ++t) {
    fit.rms = 55;
    // At 55 pixels 99 stars make a few chance pairs, often enough for kgsc to fit them before it
    // gives up; the constants of a fit that found nothing would steer the auto shift astray.
    const std::array<double, 8> entry = a;
    fit.match = kgsc(s, fit, s.build.nshift);
    if (fit.match > 0) break;
    a = entry;
    shift_c(s, fit);
    if (t == 2) offset_file(s, fit);
    if (t == 3) throw report_end("fail coording *****\n");
  }
  fit.window_ra = a[6] / cx;
  fit.window_dec = a[7] / cy;
  load_catalog(s, catalog, fit.window_ra, fit.window_dec, s.frame.w_de);
}

void main_job(const Astrofit& s, CatalogStars& catalog, Fit& fit) {
  start(s, fit);
  bool final_fit = true;
  if (s.build.short_search)
    short_search(s, catalog, fit);
  else
    final_fit = search(s, catalog, fit);
  auto& a = fit.a8;
  if (final_fit) {
    fit.rms = 5;
    fit.match = kgsc(s, fit, 0);
    if (fit.match == 0) throw report_end("match fail (star too faint) !\n");
    if (s.build.star_list && !write_starlist(s))
      throw Finish{"astrofit: wcs.coo could not be written; " + s.job.f1 + " left untouched\n", 1};
  }
  if (a[6] < 0) a[6] += 2 * pi;
}

}  // namespace astrofit
