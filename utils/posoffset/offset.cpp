#include <cstdio>

#include "posoffset.h"

namespace posoffset {

double offset(const char* text) {
  double v = 0;
  if (std::sscanf(text, "%lf", &v) != 1) v = 0;
  return v;
}

void apply(posoffset& p) {
  p.ra -= p.dra / 54000;  // 15 x 3600 arcseconds of right ascension per hour
  p.dec -= p.ddec / 3600;
  if (p.dec > 90 || p.dec < -90) {
    p.dec = (p.dec > 0 ? 180 : -180) - p.dec;
    p.ra += p.ra >= 12 ? -12 : 12;
  }
}

void format(posoffset& p) {
  astro::toms1(p.ra, p.c1, 1);
  astro::toms1(p.dec, p.c2, 0);
}

}  // namespace posoffset
