#include <cstdio>

#include <astro/sexagesimal.h>
#include <astro/transforms.h>
#include <mosaic/cards.h>
#include <mosaic/reduced.h>

#include "pointcal.h"

namespace pcal {

namespace {
std::string sexa(double v, int mode) {
  std::array<char, astro::toms1_size> t{};
  astro::toms1(v, t.data(), mode);
  return t.data();
}
}  // namespace

bool report(pointcal& p) {
  // The camera's pointing, taken as J2000; every CCD's header carries the same one.
  namespace red = mosaic::red;
  const std::string tra = red::pointing_text(p.head, red::kRaObs),
                    tde = red::pointing_text(p.head, red::kDecObs);
  p.hra = astro::chs(tra);
  p.hde = astro::chs(tde);

  const int j = mosaic::card_find(p.head, "DATE-OBS");
  const std::string date = j ? card_text(p, j, 9, 38) : std::string();
  const auto epoch = date_epoch(date);
  if (!epoch) {
    std::fprintf(stderr, "pointcal: DATE-OBS%s is not a date from 1901 to 2099\n", date.c_str());
    return false;
  }
  p.epoch = *epoch;

  double r, d;
  astro::astprs2(p.hra, p.hde, 2000.0, &r, &d, p.epoch);
  std::printf("OBS:  %s %s (2000.0)  %s %s (%6.1lf)\n", tra.c_str(), tde.c_str(),
              sexa(r, 1).c_str(), sexa(d, 0).c_str(), p.epoch);

  std::printf("CAL: %s  %s  (2000.0)", sexa(p.cra, 1).c_str(), sexa(p.cde, 0).c_str());
  astro::astprs2(p.cra, p.cde, 2000.0, &r, &d, p.epoch);
  std::printf("  %s %s (%6.1lf)\n", sexa(r, 1).c_str(), sexa(d, 0).c_str(), p.epoch);

  const double sra = ra_difference(p.hra, p.cra) * 3600;
  const double sde = (p.hde - p.cde) * 3600;
  std::printf("    %12.2lf(%6.1lf)%6.1lf\n", sra, sra * 15, sde);
  return true;
}

}  // namespace pcal
