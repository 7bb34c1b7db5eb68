#include <cstring>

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
  // A time that rounds to 24 h, which the formatter leaves as it is, is the day's 0 h here.
  if (std::strncmp(p.c1 + 1, "24", 2) == 0) std::memcpy(p.c1 + 1, "00", 2);
  astro::toms1(p.dec, p.c2, 0);
}

}  // namespace posoffset
