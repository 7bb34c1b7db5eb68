#include <cstdio>
#include <string>

#include "posoffset.h"

namespace posoffset {

bool read_args(posoffset& p, char** argv) {
  struct Arg {
    const char* name;
    const mosaic::Quantity& q;
    double* v;
  };
  const Arg args[] = {{"displayRA", astro::kHours, &p.ra},
                      {"displayDEC", astro::kDegrees, &p.dec},
                      {"dRA", kOffset, &p.dra},
                      {"dDEC", kOffset, &p.ddec}};
  for (int i = 0; i < 4; ++i) {
    std::string why;
    const auto v = mosaic::read_value(argv[i + 1], args[i].name, args[i].q, &why);
    if (!v) {
      std::fprintf(stderr, "posoffset: %s\n", why.c_str());
      return false;
    }
    *args[i].v = *v;
  }
  return true;
}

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
