// Observing values of the frame taken from its header.
#include <cmath>
#include <cstdio>

#include "astrofit.h"

namespace astrofit {

static Finish missing(const Astrofit& s, const char* key) {
  return Finish{"astrofit: " + s.f1 + ": header has no \"" + key + "\" card; file left untouched\n",
                1};
}

// Card index of key, or of the second key when the first is absent.
static int need(const Astrofit& s, const char* key, const char* other = nullptr) {
  // Returns a card number counted from 1; when both keys are absent the run ends with status 1,
  // naming only the first key.
  int k = findcard(s, key);
  if (k == NCARD && other) k = findcard(s, other);
  if (k == NCARD) throw missing(s, key);
  return k + 1;
}

// 20 characters from column 11 with everything outside "." to "9" blanked.
static std::string numbers(const Astrofit& s, int k) {
  // Colons, quotes and minus signs fall outside "." to "9", so "'12:34:56.7'" reads as " 12 34
  // 56.7 ".
  std::string t = cardtext(s, k, 11, 20);
  for (char& c : t)
    if (c < '.' || c > '9') c = ' ';
  return t;
}

static double hours(const Astrofit& s, int k) {
  int h = 0, m = 0;
  double sec = 0;
  // Fields that fail to read stay 0: "12 30" gives 12.5 hours.
  std::sscanf(numbers(s, k).c_str(), "%d %d %lf", &h, &m, &sec);
  return h + m / 60.0 + sec / 3600.0;
}

static double degrees(const Astrofit& s, int k) {
  // The sign is looked for in the raw text, since numbers() blanks the minus sign.
  double sign = cardtext(s, k, 11, 20).find('-') != std::string::npos ? -1.0 : 1.0;
  return sign * hours(s, k);
}

double exposure(const Astrofit& s) {
  double t = 0;
  std::sscanf(cardtext(s, need(s, "EXPTIME ", "EXPOSURE"), 20, 61).c_str(), "%lf", &t);
  return t;
}

void getpar(Astrofit& s) {
  // Every card the run needs is looked for before anything is done.
  int kdate = need(s, "DATE-OBS");
  int ktime = need(s, "TIME-OBS", "TIME    ");
  double t = exposure(s);
  int kra = need(s, "RA      ");
  int kdec = need(s, "DEC     ");
  int kraobs = 0, kdecobs = 0;
  if (s.pgmark == '%') {
    kraobs = need(s, "RA-OBS  ");
    kdecobs = need(s, "DEC-OBS ");
    need(s, "CCD_NO: ");
  }

  int k = findcard(s, "SKYADU  ");
  s.sky = 0;
  // SKYADU is optional; the level stays 0 when it is absent or unreadable.
  if (k < NCARD) std::sscanf(cardtext(s, k + 1, 13, 68).c_str(), "%lf", &s.sky);

  std::string d = cardtext(s, kdate, 11, 20);
  // Only digits survive, so "2005-07-15" reads as 2005 7 15, and "15/07/05" as day 15, month 7,
  // year 2005 by the branch below; a two-digit year such as 51 becomes 2051, then 1951.
  for (char& c : d)
    if (c < '0' || c > '9') c = ' ';
  int a = 0, b = 0, c = 0;
  std::sscanf(d.c_str(), "%d %d %d", &a, &b, &c);
  s.iy = a;
  s.im = b;
  s.id = c;
  if (s.iy <= 1899) {  // day/month/two-digit year
    s.id = a;
    s.iy = c + 2000;
    if (s.iy > 2050) s.iy -= 100;
  }

  // Half the exposure in hours is added, moving the time to mid-exposure.
  s.ut = hours(s, ktime) + t / 7200.0;

  bool mosaic = (s.n + s.n2) / 2 == 4064;
  double lon = mosaic ? -7.440029629629629 : 7.838428888888888;
  double lat = mosaic ? 31.962916666666665 : 40.39333333333333;
  double g =
      1.0027379093 * (astro::fjd(s.iy, s.im, s.id) - astro::fjd(1992, 12, 31)) + 0.2768541134259259;
  // Only the fractional part of g is used, as 24 times it in hours; s0 is left unreduced, so it
  // may exceed 24.
  s.s0 = 1.0027379093 * s.ut + 24.0 * (g - (int)g) + lon;

  double r = hours(s, kra);
  double dec = degrees(s, kdec);

  k = findcard(s, "EPOCH   ");
  // Unlike the cards checked by need(), a missing EPOCH ends the run with status 0.
  if (k == NCARD) throw Finish{"I cannot found EPOCH !!!\n", 0};
  s.epoch = 0;
  std::sscanf(cardtext(s, k + 1, 13, 68).c_str(), "%lf", &s.epoch);
  astro::astprs2(r, dec, s.epoch, &s.a_c, &s.d_c, 2000.0);

  if (s.pgmark == '%') {
    // Offsets are in arcminutes: dra / 900 is dra / 60 / 15, in hours of RA, so 15 arcmin adds
    // 0.0167 h.
    s.a_c = hours(s, kraobs) + s.dra / 900.0;
    s.d_c = degrees(s, kdecobs) + s.dde / 60.0;
  }

  s.iturn = mosaic ? 8 : 0;
  k = findcard(s, "INSTRUME");
  if (k < NCARD) {
    // Later characters override earlier ones; with no match the type stays 8 for mosaic size and 0
    // otherwise.
    for (char ch : cardtext(s, k + 1, 12, 9)) {
      if (ch == '8') s.iturn = 8;
      if (ch == '6' || ch == '7') s.iturn = 6;
      if (ch == '4') s.iturn = 4;
      if (ch == '5') s.iturn = 5;
    }
  }
  // A type-8 frame of another size has no width of its own: it gets the mosaic's.
  s.w_de = 30;
  // Order matters: n = 1024 gives 29 arcmin for types up to 5, a mosaic-size frame resets to 30,
  // and type 6 overrides both (n = 2048 gives 45).
  if (s.iturn <= 5) s.w_de = 58.0 * s.n / 2048;
  if (mosaic) s.w_de = 30;
  if (s.iturn == 6) s.w_de = 90.0 * s.n / 4096;
  s.sphi = std::sin(lat * astro::cy);
  s.cphi = std::cos(lat * astro::cy);
}

}  // namespace astrofit
