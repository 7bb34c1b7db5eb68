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
  const std::string head_ra_text = red::pointing_text(p.head, red::kRaObs),
                    head_de_text = red::pointing_text(p.head, red::kDecObs);
  p.head_ra = astro::pointing_card(p.head, red::kRaObs, astro::kDriverPointing);
  p.head_de = astro::pointing_card(p.head, red::kDecObs, astro::kDriverPointing);

  const int j = mosaic::card_find(p.head, "DATE-OBS");
  // The date's 30 columns from the "=" on: the refusal shows them behind the keyword.
  const std::string date =
      j ? card_text(p, j, red::kEqualsCol, red::kEqualsCol + 29) : std::string();
  const auto epoch = date_epoch(date);
  if (!epoch) {
    std::fprintf(stderr, "pointcal: DATE-OBS%s is not a date from 1901 to 2099\n", date.c_str());
    return false;
  }
  p.epoch = *epoch;

  double ra_now, de_now;  // a pointing precessed to the epoch of the observation
  astro::astprs2(p.head_ra, p.head_de, 2000.0, &ra_now, &de_now, p.epoch);
  std::printf("OBS:  %s %s (2000.0)  %s %s (%6.1lf)\n", head_ra_text.c_str(), head_de_text.c_str(),
              sexa(ra_now, 1).c_str(), sexa(de_now, 0).c_str(), p.epoch);

  std::printf("CAL: %s  %s  (2000.0)", sexa(p.cal_ra, 1).c_str(), sexa(p.cal_de, 0).c_str());
  astro::astprs2(p.cal_ra, p.cal_de, 2000.0, &ra_now, &de_now, p.epoch);
  std::printf("  %s %s (%6.1lf)\n", sexa(ra_now, 1).c_str(), sexa(de_now, 0).c_str(), p.epoch);

  const double ra_off = ra_difference(p.head_ra, p.cal_ra) * 3600;  // seconds of time
  const double de_off = (p.head_de - p.cal_de) * 3600;              // arcseconds
  std::printf("    %12.2lf(%6.1lf)%6.1lf\n", ra_off, ra_off * 15, de_off);
  return true;
}

}  // namespace pcal
