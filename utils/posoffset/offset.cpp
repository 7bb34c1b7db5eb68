#include "posoffset.h"

namespace posoffset {

void apply(posoffset& p) {
  p.ra -= p.dra / 54000;  // 15 x 3600 arcseconds of right ascension per hour
  p.dec -= p.ddec / 3600;
  if (p.dec > 90 || p.dec < -90) {
    p.dec = (p.dec > 0 ? 180 : -180) - p.dec;
    p.ra += p.ra >= 12 ? -12 : 12;
  }
  // the formatter turns only once; the inputs lie within two turns of the day
  while (p.ra > 24) p.ra -= 24;
  while (p.ra < 0) p.ra += 24;
}

void format(posoffset& p) {
  astro::toms1(p.ra, p.c1, 1);
  astro::toms1(p.dec, p.c2, 0);
}

}  // namespace posoffset
