// Calibration cards written into the 72 header cards.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include <astro/sexagesimal.h>
#include <mosaic/reduced.h>

#include "astrofit/astrofit.h"

namespace astrofit {

using astro::cx;
using astro::cy;
namespace red = mosaic::red;

astro::Horizon horizon(const Astrofit& s) {
  return astro::Horizon{s.frame.s0, s.frame.sphi, s.frame.cphi};
}

// Blanks columns 1 to len of card k and of the `more` cards after it, within the 72.
static void blank(Frame& frame, int k, int more, int len) {
  for (int i = k; i <= k + more; ++i) mosaic::card_blank(frame.head, i, len);
}

// The frame is refused, before anything is written, when a value's text is
// wider than its columns: it would run over the card's comment or the next value.
static void fits(const Astrofit& s, const char* key, const char* conv, int width, double v) {
  char text[512];
  if (std::snprintf(text, sizeof text, conv, v) <= width) return;
  throw Finish{"astrofit: " + s.job.f1 + ": " + key + " " + text + " does not fit its " +
                   std::to_string(width) + " columns; file left untouched\n",
               1};
}

void blank_cards(const Astrofit& s, Frame& frame) {
  blank(frame, red::kBlankFrom, red::kBlankTo - red::kBlankFrom, mosaic::kCardLen);
  if (int k = mosaic::card_find(frame.head, "CRVAL1  ")) blank(frame, k, 3, red::kCrvalBlank);
  if (int k = mosaic::card_find(frame.head, "CTYPE1  ")) blank(frame, k, 3, red::kCtypeBlank);
  // Cards 58 and 59 state the equinox and system of CRVAL: a frame's own would
  // contradict them.
  if (int k = mosaic::card_find(frame.head, "EQUINOX ")) blank(frame, k, 0, mosaic::kCardLen);
  if (int k = mosaic::card_find(frame.head, "RADESYS ")) blank(frame, k, 0, mosaic::kCardLen);
}

void put_a8(const Astrofit& s, Frame& frame) {
  char tra[astro::toms2_size], tde[astro::toms2_size];
  astro::toms2(frame.a_c, tra, 1);
  astro::toms2(frame.d_c, tde, 0);
  const auto& a = s.fit.a8;
  fits(s, "SKYADU", "%12.2lf", 12, frame.sky);
  fits(s, "SEEING", "%12.2lf", 12, frame.seeing);
  mosaic::card_printf(frame.head, red::kSkyadu, 1, "SKYADU  =         %12.2lf / (per pixel)",
                      frame.sky);
  mosaic::card_printf(frame.head, red::kSeeing, 1, "SEEING  =         %12.2lf / (arcsec)",
                      frame.seeing);
  // The two cards after a VOLT1 card, where there are such cards.
  if (int k = mosaic::card_find(frame.head, "VOLT1   ")) {
    mosaic::card_printf(frame.head, k + 1, 1, "VOLT2   =       %14.2lf / SKY ADU/PIXEL         ",
                        frame.sky);
    mosaic::card_printf(frame.head, k + 2, 1, "VOLT3   =       %14.2lf / SEEING  (arcsec)",
                        frame.seeing);
  }
  // Exponents upper-case, as FITS writes them: other readers refuse "e".
  const int a81 = red::kA81;
  mosaic::card_printf(frame.head, a81, 1, "A81     = %20.12lE / 6 plate coef.", a[0]);
  mosaic::card_printf(frame.head, a81 + 1, 1, "A82     = %20.12lE / matched star:%6d", a[1],
                      s.fit.match);
  mosaic::card_printf(frame.head, a81 + 2, 1, "A83     = %20.12lE / RMS (arcsec):%6.2lf", a[2],
                      s.fit.rms);
  mosaic::card_printf(frame.head, a81 + 3, 1, "A84     = %20.12lE / total ucac3: %6d", a[3],
                      s.catalog.nstarmap);
  mosaic::card_printf(frame.head, a81 + 4, 1, "A85     = %20.12lE /", a[4]);
  mosaic::card_printf(frame.head, a81 + 5, 1, "A86     = %20.12lE /", a[5]);
  // The centre texts from column 47.
  mosaic::card_printf(frame.head, red::kA87, 1, "A87     = %20.12lE / p_c (2000.0) %s", a[6], tra);
  mosaic::card_printf(frame.head, red::kA88, 1, "A88     = %20.12lE / in rad.      %s", a[7], tde);
  mosaic::card_printf(frame.head, red::kRaObs, red::kEpochNoteCol, "(2000.0)  #%c CCD real_center:",
                      mosaic::card(frame.head, red::kCcdNo)[red::kCcdDigitCol - 1]);
  mosaic::card_printf(frame.head, red::kDecObs, red::kObsCentreCol, "%s %s", tra, tde);

  const int side = red::kBesideFrom, col = red::kBesideCol;
  double lam, bet;
  astro::ad_lb2(frame.a_c, frame.d_c, &lam, &bet);
  mosaic::card_printf(frame.head, side, col, "l_sun = %9.2lf", lam);
  mosaic::card_printf(frame.head, side + 1, col, "b_sun = %9.2lf", bet);

  double r, d, l, b;
  astro::astprs2(frame.a_c, frame.d_c, 2000.0, &r, &d, 1950.0);
  astro::galactic(r * cx, d * cy, &l, &b);
  mosaic::card_printf(frame.head, side + 2, col, "l_gal = %9.2lf", l);
  mosaic::card_printf(frame.head, side + 3, col, "b_gal = %9.2lf", b);

  double ext = 0;
  switch (astro::redden(l, b, s.catdir, ext)) {
    case astro::MapRead::ok: break;
    case astro::MapRead::missing: throw report_end("burstein.red not found !\n");
    case astro::MapRead::short_file: throw report_end("burstein.red cannot be read !\n");
  }
  fits(s, "EXTINCT", "%20.3lf", 20, ext);
  mosaic::card_printf(frame.head, red::kExtinct, 1,
                      "EXTINCT = %20.3lf / BH Bmag, EXTINCTION = 4*E(B-V)", ext);

  double az, alt;
  astro::astprs2(frame.a_c, frame.d_c, 2000.0, &r, &d, frame.epoch);
  astro::ad_azl(r, d, horizon(s), &az, &alt);
  mosaic::card_printf(frame.head, side + 4, col, "Azimuth = %7.2lf", az);
  mosaic::card_printf(frame.head, side + 5, col, "Altitude= %7.2lf", alt);
}

// Card of the A81 card (35 once put_a8 has run); 0 when there is none.
static int a81card(const Astrofit& s) { return mosaic::card_find(s.frame.head, "A81     "); }

void put_xmass(const Astrofit& s, Frame& frame) {
  double e = date_epoch(s);
  fits(s, "EPOCH", "%6.1lf", 6, e);
  frame.epoch = e;
  double ra, dec;
  astro::astprs2(frame.a_c, frame.d_c, 2000.0, &ra, &dec, e);
  char t[astro::toms2_size];

  if (int k = mosaic::card_find(frame.head, "RA      ")) {
    astro::toms2(ra, t, 1);
    mosaic::card_printf(frame.head, k, red::kValueCol, "'     %s'", t);
    mosaic::card_printf(frame.head, k, red::kEpochNoteCol, "(%6.1lf)", e);
  }
  if (int k = mosaic::card_find(frame.head, "EPOCH   ")) {
    // Nothing of the value read stays beside the new one, whatever its form;
    // a comment that started within the new value's columns moves behind them.
    const int slash = red::comment_col(frame.head, k);
    const std::string comment = mosaic::card_text(frame.head, k, slash, mosaic::kCardLen);
    mosaic::card_put(frame.head, k, red::kValueCol, std::string(mosaic::kCardLen, ' '));
    mosaic::card_printf(frame.head, k, red::kValueEnd - 6, " %6.1lf", e);  // ends in column 30
    if (slash)
      mosaic::card_put(frame.head, k, slash > red::kValueEnd ? slash : red::kSlashCol, comment);
  }
  if (int k = mosaic::card_find(frame.head, "DEC     ")) {
    astro::toms2(dec, t, 0);
    mosaic::card_printf(frame.head, k, red::kValueCol, "'      %s'", t);
    mosaic::card_printf(frame.head, k, red::kEpochNoteCol, "(%6.1lf)", e);
  }
  double h = frame.s0 - ra;
  h -= 24.0 * std::floor(h / 24.0);
  if (int k = mosaic::card_find(frame.head, "HA      ")) {
    astro::toms2(h, t, 1);
    mosaic::card_printf(frame.head, k, red::kValueCol, "'     %s'", t);
  }
  double te = exposure(s);
  auto hz = horizon(s);
  auto X = [&](double hh) { return astro::xmass(hh * cx, dec * cy, hz); };
  double air = (4 * X(h) + X(h - te / 7200.0) + X(h + te / 7200.0)) / 6.0;
  fits(s, "AIRMASS", "%20.3lf", 20, air);
  if (int k = a81card(s))
    mosaic::card_printf(frame.head, k + (red::kAirmass - red::kA81), 1, "AIRMASS = %20.3lf /", air);
}

void put_moon(const Astrofit& s, Frame& frame) {
  double phase, az, alt, dist;
  astro::getmxy(frame.a_c, frame.d_c, frame.epoch, frame.iy, frame.im, frame.id, frame.ut,
                horizon(s), &phase, &az, &alt, &dist);
  fits(s, "MPHASE", "%20.1lf", 20, phase);
  for (double v : {az, alt, dist}) fits(s, "Moon angle", "%20.2lf", 20, v);
  const int a81 = a81card(s);
  if (!a81) return;
  // Found from A81, where the Moon cards stand after it.
  const int k = a81 + (red::kMphase - red::kA81);
  mosaic::card_printf(frame.head, k, 1,
                      "MPHASE  = %20.1lf / Define the length of Moon_Month 29.53d", phase);
  mosaic::card_printf(frame.head, k + 1, 1,
                      "MAZIMUTH= %20.2lf / Moon Azimuth is measured from south thr. west", az);
  mosaic::card_printf(frame.head, k + 2, 1, "MALITIUD= %20.2lf / both units in degrees", alt);
  mosaic::card_printf(frame.head, k + 3, 1,
                      "MANGLE  = %20.2lf / Position angle of Moon to CCD_Field center", dist);
  mosaic::card_blank(frame.head, k + 4);
}

namespace {

using Vec = std::array<double, 3>;

Vec unit(double ra_h, double dec_deg) {
  double a = ra_h * cx, d = dec_deg * cy;
  return {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
}

double dot(const Vec& u, const Vec& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// Position at the date epoch (hours, degrees) of a file pixel; the plate of the
// types up to 5 is that of the turned list.
std::pair<double, double> date_sky(const Astrofit& s, double x, double y) {
  if (turned(s.frame.iturn)) {
    x = s.frame.n + 1 - x;
    y = s.frame.n + 1 - y;
  }
  double r, d;
  plate_sky(s, x, y, &r, &d);
  astro::astprs2(r, d, 2000.0, &r, &d, s.frame.epoch);
  return {r, d};
}

// CD matrix (degrees per pixel, CD11 CD12 CD21 CD22) of the zenithal
// equidistant projection the cards name, about (ra, dec) at the reference pixel
// (px, py): least squares over a 9 x 9 grid of the CCD that reaches its corners.
std::array<double, 4> plate_cd(const Astrofit& s, double px, double py, double ra, double dec) {
  const Vec c = unit(ra, dec);
  const Vec east = {-std::sin(ra * cx), std::cos(ra * cx), 0};
  const Vec north = {-std::sin(dec * cy) * std::cos(ra * cx),
                     -std::sin(dec * cy) * std::sin(ra * cx), std::cos(dec * cy)};
  double sxx = 0, sxy = 0, syy = 0, sx[2] = {0, 0}, sy[2] = {0, 0};
  constexpr int kGrid = 9;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      double x = 1 + (s.frame.n - 1) * i / double(kGrid - 1);
      double y = 1 + (s.frame.n2 - 1) * j / double(kGrid - 1);
      auto [r, d] = date_sky(s, x, y);
      const Vec v = unit(r, d);
      // Distance from the centre along the sky, in the direction of (east, north).
      double e = dot(east, v), n = dot(north, v), sr = std::hypot(e, n);
      double f = (sr > 0 ? std::atan2(sr, dot(c, v)) / sr : 1) / cy;
      e *= f;
      n *= f;
      double dx = x - px, dy = y - py;
      sxx += dx * dx;
      sxy += dx * dy;
      syy += dy * dy;
      sx[0] += e * dx;
      sx[1] += e * dy;
      sy[0] += n * dx;
      sy[1] += n * dy;
    }
  double det = sxx * syy - sxy * sxy;
  return {(sx[0] * syy - sx[1] * sxy) / det, (sx[1] * sxx - sx[0] * sxy) / det,
          (sy[0] * syy - sy[1] * sxy) / det, (sy[1] * sxx - sy[0] * sxy) / det};
}

}  // namespace

// The cards describe the plate itself, in the equinox of CRVAL (the date
// epoch): the equinox turns by up to a degree from 2000 near the pole, far
// beyond a small-angle rule. CRVAL is the reference pixel's own position.
void put_ds9(const Astrofit& s, Frame& frame) {
  const CentrePixel c = centre_pixel(s);
  const double px = c.ref_x, py = c.ref_y;
  auto [ra, dec] = date_sky(s, px, py);
  auto [cd11, cd12, cd21, cd22] = plate_cd(s, px, py, ra, dec);

  // CD = R(rot) diag(CDELT1, CDELT2). CDELT1 keeps the sign of A81 and CDELT2
  // takes the sign the parity gives it; a skew of the plate is shared equally
  // between the two axes.
  double s1 = s.fit.a8[0] < 0 ? -1 : 1;
  double s2 = cd11 * cd22 - cd12 * cd21 < 0 ? -s1 : s1;
  double r1 = std::atan2(s1 * cd21, s1 * cd11), r2 = std::atan2(-s2 * cd12, s2 * cd22);
  double rot = r2 + std::remainder(r1 - r2, 2 * astro::pi) / 2;
  double cdelt1 = cd11 * std::cos(rot) + cd21 * std::sin(rot);
  double cdelt2 = cd22 * std::cos(rot) - cd12 * std::sin(rot);
  rot /= cy;
  if (rot < -90) rot += 360;  // the turned types near 180, as before
  // The date epoch's year starts at 1 January 0h; readers take EQUINOX as a
  // Julian epoch.
  double jd;
  astro::astjuy(frame.epoch, &jd);

  const int w = red::kCtype1;
  mosaic::card_printf(frame.head, w, 1, "CTYPE1  = 'RA---ARC'           / DS9 parameters");
  mosaic::card_printf(frame.head, w + 1, 1, "CTYPE2  = 'DEC--ARC'           /");
  mosaic::card_printf(frame.head, w + 2, 1, "CROTA2  =  %16.8lE    /", rot);
  mosaic::card_printf(frame.head, w + 3, 1, "CRVAL1  =  %16.8lE    /", 15 * ra);
  mosaic::card_printf(frame.head, w + 4, 1, "CRVAL2  =  %16.8lE    /", dec);
  mosaic::card_printf(frame.head, w + 5, 1, "CDELT1  =  %16.8lE    /", cdelt1);
  mosaic::card_printf(frame.head, w + 6, 1, "CDELT2  =  %16.8lE    /", cdelt2);
  mosaic::card_printf(frame.head, w + 7, 1, "CRPIX1  =  %16.8lE    /", px);
  mosaic::card_printf(frame.head, w + 8, 1, "CRPIX2  =  %16.8lE    /", py);
  mosaic::card_printf(frame.head, w + 9, 1, "EQUINOX = %20.6lf / of CRVAL, Julian epoch",
                      2000 + (jd - 2451545) / 365.25);
  mosaic::card_printf(frame.head, w + 10, 1, "RADESYS = 'FK5     '           /");
}

}  // namespace astrofit
