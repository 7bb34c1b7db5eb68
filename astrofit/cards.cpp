// Calibration cards written into the 72 header cards.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astrofit.h"

namespace astrofit {

using astro::cx;
using astro::cy;

// Integer division makes this true for sides whose mean rounds down to 4064, e.g. 4064 x 4065
// (8129 / 2 = 4064).
static bool mosaic_size(const Astrofit& s) { return (s.n + s.n2) / 2 == 4064; }

astro::Horizon horizon(const Astrofit& s) { return astro::Horizon{s.s0, s.sphi, s.cphi}; }

// Blanks columns 1 to len of card k and of the `more` cards after it, within the 72.
static void blank(Astrofit& s, int k, int more, int len) {
  for (int i = k; i <= k + more && i <= NCARD; ++i) std::memset(card(s, i), ' ', len);
}

void blank_cards(Astrofit& s) {
  // Cards 33 to 71 are blanked whole; then, with k turned into a card number by k + 1, the CRVAL1
  // card and the three after it lose columns 1 to 47, and the CTYPE1 card and its three followers
  // columns 1 to 50.
  blank(s, 33, 71 - 33, CARD);
  int k = findcard(s, "CRVAL1  ");
  if (k < NCARD) blank(s, k + 1, 3, 47);
  k = findcard(s, "CTYPE1  ");
  if (k < NCARD) blank(s, k + 1, 3, 50);
}

void put_a8(Astrofit& s) {
  char tra[astro::toms2_size], tde[astro::toms2_size];
  astro::toms2(s.a_c, tra, 1);
  astro::toms2(s.d_c, tde, 0);
  const auto& a = s.a8;
  putcard(s, 33, 1, "SKYADU  =         %12.2lf / (per pixel)", s.sky);
  putcard(s, 34, 1, "SEEING  =         %12.2lf / (arcsec)", s.seeing);
  int k = findcard(s, "VOLT1   ");
  // k is VOLT1's 0-based index, so card k + 2 is the one after VOLT1; the bounds keep k + 2 and k
  // + 3 within 72, and an absent VOLT1 (k = 72) skips both.
  if (k < NCARD - 1)
    putcard(s, k + 2, 1, "VOLT2   =       %14.2lf / SKY ADU/PIXEL         ", s.sky);
  if (k < NCARD - 2) putcard(s, k + 3, 1, "VOLT3   =       %14.2lf / SEEING  (arcsec)", s.seeing);
  putcard(s, 35, 1, "A81     = %20.12le / 6 plate coef.", a[0]);
  putcard(s, 36, 1, "A82     = %20.12le / matched star:%6d", a[1], s.match);
  putcard(s, 37, 1, "A83     = %20.12le / RMS (arcsec):%6.2lf", a[2], s.rms);
  putcard(s, 38, 1, "A84     = %20.12le / total ucac3: %6d", a[3], s.nstarmap);
  putcard(s, 39, 1, "A85     = %20.12le /", a[4]);
  putcard(s, 40, 1, "A86     = %20.12le /", a[5]);
  putcard(s, 41, 1, "A87     = %20.12le / p_c (2000.0) %s", a[6], tra);
  putcard(s, 42, 1, "A88     = %20.12le / in rad.      %s", a[7], tde);
  putcard(s, 6, 50, "(2000.0)  #%c CCD real_center:", card(s, 8)[29]);
  putcard(s, 7, 53, "%s %s", tra, tde);

  double lam, bet;
  astro::ad_lb2(s.a_c, s.d_c, &lam, &bet);
  // The left texts of cards 33 to 38 end by column 52 (A82: 10 + 20 + 22 characters), so these
  // values from column 57 share the card without overlap.
  putcard(s, 33, 57, "l_sun = %9.2lf", lam);
  putcard(s, 34, 57, "b_sun = %9.2lf", bet);

  double r, d, l, b;
  // Galactic coordinates come from the centre precessed from 2000.0 to 1950.0; the azimuth below
  // uses the centre precessed to s.epoch instead.
  astro::astprs2(s.a_c, s.d_c, 2000.0, &r, &d, 1950.0);
  astro::galactic(r * cx, d * cy, &l, &b);
  putcard(s, 35, 57, "l_gal = %9.2lf", l);
  putcard(s, 36, 57, "b_gal = %9.2lf", b);

  auto ext = astro::redden(l, b, s.catdir);
  // The run ends with status 0 and no text of its own, before the extinction, azimuth and altitude
  // cards are written.
  if (!ext) throw Finish{"", 0};  // the map reader has said why
  putcard(s, 43, 1, "EXTINCT = %20.3lf / BH Bmag, EXTINCTION = 4*E(B-V)", *ext);

  double az, alt;
  // s.epoch is the header's EPOCH after getpar and becomes the date epoch once put_xmass has run,
  // so the call order decides which one applies.
  astro::astprs2(s.a_c, s.d_c, 2000.0, &r, &d, s.epoch);
  astro::ad_azl(r, d, horizon(s), &az, &alt);
  putcard(s, 37, 57, "Azimuth = %7.2lf", az);
  putcard(s, 38, 57, "Altitude= %7.2lf", alt);
}

// Card counted from 1 of the A81 card (35 once put_a8 has run).
static int a81card(const Astrofit& s) { return findcard(s, "A81     ") + 1; }

void put_xmass(Astrofit& s) {
  // Months count 30.4 days and the epoch is rounded to a tenth: 15 July 2005 gives 2005 + 197.4 /
  // 365 = 2005.541, then int(20055.908) / 10 = 2005.5.
  double e = 0.1 * (int)(0.5 + 10.0 * (s.iy + ((s.im - 1) * 30.4 + s.id) / 365.0));
  s.epoch = e;
  double ra, dec;
  astro::astprs2(s.a_c, s.d_c, 2000.0, &ra, &dec, e);
  char t[astro::toms2_size];

  int k = findcard(s, "RA      ");
  if (k < NCARD) {
    astro::toms2(ra, t, 1);
    putcard(s, k + 1, 11, "'     %s'", t);
    putcard(s, k + 1, 50, "(%6.1lf)", e);
  }
  k = findcard(s, "EPOCH   ");
  if (k < NCARD) {
    putcard(s, k + 1, 24, " %6.1lf", e);
    card(s, k + 1)[10] = ' ';
  }
  k = findcard(s, "DEC     ");
  if (k < NCARD) {
    astro::toms2(dec, t, 0);
    putcard(s, k + 1, 11, "'      %s'", t);
    putcard(s, k + 1, 50, "(%6.1lf)", e);
  }
  double h = s.s0 - ra;
  // Reduces the hour angle into 0 to 24: s0 = 1, ra = 23 gives -22 - 24 * floor(-0.917) = 2.
  h -= 24.0 * std::floor(h / 24.0);
  k = findcard(s, "HA      ");
  if (k < NCARD) {
    astro::toms2(h, t, 1);
    putcard(s, k + 1, 11, "'     %s'", t);
  }
  double te = exposure(s);
  auto hz = horizon(s);
  auto X = [&](double hh) { return astro::xmass(hh * cx, dec * cy, hz); };
  // Weights are 4 at mid-exposure and 1 at each end; te / 7200 is half the exposure in hours, e.g.
  // 600 s gives ±0.083 h.
  double air = (4 * X(h) + X(h - te / 7200.0) + X(h + te / 7200.0)) / 6.0;
  // With A81 at card 35 this is card 44; with no A81 card the number is 82 and putcard writes
  // nothing.
  putcard(s, a81card(s) + 9, 1, "AIRMASS = %20.3lf /", air);
}

void put_moon(Astrofit& s) {
  double phase, az, alt, dist;
  astro::getmxy(s.a_c, s.d_c, s.epoch, s.iy, s.im, s.id, s.ut, horizon(s), &phase, &az, &alt,
                &dist);
  int k = a81card(s);
  putcard(s, k + 10, 1, "MPHASE  = %20.1lf / Define the length of Moon_Month 29.53d", phase);
  putcard(s, k + 11, 1, "MAZIMUTH= %20.2lf / Moon Azimuth is measured from south thr. west", az);
  putcard(s, k + 12, 1, "MALITIUD= %20.2lf / both units in degrees", alt);
  putcard(s, k + 13, 1, "MANGLE  = %20.2lf / Position angle of Moon to CCD_Field center", dist);
  // With A81 at card 35 the moon values fill cards 45 to 48, and this blanks card 49.
  if (k + 14 <= NCARD) std::memset(card(s, k + 14), ' ', CARD);
}

void put_ds9(Astrofit& s) {
  double ra, dec;
  astro::astprs2(s.a_c, s.d_c, 2000.0, &ra, &dec, s.epoch);
  const auto& a = s.a8;
  // A type-8 frame of another size takes the mosaic's rotation.
  double rot = 0;
  // Later tests win: a mosaic-size frame whose INSTRUME made it type 6, or 5 and below, ends with
  // that type's angle, and type 0 falls under the 180-degree case.
  if (mosaic_size(s) || s.iturn == 8) rot = (a[1] + a[2]) / (a[0] - a[3]) / cy;
  if (s.iturn <= 5) rot = 180 + 2 * std::fabs(a[1]) / (std::fabs(a[0]) + std::fabs(a[3])) / cy;
  if (s.iturn == 6) rot = (a[1] - a[2]) / (a[0] + a[3]) / cy;
  // For n = 2048 the reference pixel is 1024 for types above 5 and 1024.5 for the others.
  double px = s.iturn > 5 ? s.n / 2.0 : (s.n + 1) / 2.0;
  double py = s.iturn > 5 ? s.n2 / 2.0 : (s.n2 + 1) / 2.0;
  putcard(s, 49, 1, "CTYPE1  = 'RA---ARC'           / DS9 parameters");
  putcard(s, 50, 1, "CTYPE2  = 'DEC--ARC'           /");
  putcard(s, 51, 1, "CROTA2  =  %16.8le    /", rot);
  // RA hours times 15 gives degrees.
  putcard(s, 52, 1, "CRVAL1  =  %16.8le    /", 15 * ra);
  putcard(s, 53, 1, "CRVAL2  =  %16.8le    /", dec);
  putcard(s, 54, 1, "CDELT1  =  %16.8le    /", a[0] / cy);
  putcard(s, 55, 1, "CDELT2  =  %16.8le    /", a[3] / cy);
  putcard(s, 56, 1, "CRPIX1  =  %16.8le    /", px);
  putcard(s, 57, 1, "CRPIX2  =  %16.8le    /", py);
}

}  // namespace astrofit
